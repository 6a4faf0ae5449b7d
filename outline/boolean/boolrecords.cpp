// The engine object of the boolean operations.
#include "outline/boolean/boolrecords.h"

BoolEngine& bool_engine_made() {
  static std::unique_ptr<BoolEngine> engine = bool_engine_new();
  bool_engine_made_at.store(engine.get(), std::memory_order_release);
  return *engine;
}

std::unique_ptr<BoolEngine> bool_engine_new() { return std::make_unique<BoolEngine>(); }
