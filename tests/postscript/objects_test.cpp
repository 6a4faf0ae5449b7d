// The object layer of the interpreter: reference counts through the stacks,
// shared storage, dictionaries (capacities, hashing, keys, removal), errors
// and operand checks, the operator table and the dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/item.h"
#include "postscript/operators.h"
#include "tests/psbase/capture.h"
#include "tests/postscript/context.h"

namespace objects_test {

namespace {

// Fixture that gives each test a fresh interpreter context and, in TearDown, proves that the test
// returned all the memory it took. The helpers make items with no holder yet, so handing one
// straight to a stack, array or dictionary makes that container its sole owner. An item that stays
// without a holder has to be freed by the test or passed through keep(). A forgotten release
// therefore shows up as a TearDown failure, even where the test body expects nothing about memory.
class Objects : public ::testing::Test {
 protected:
  void TearDown() override {
    // Kept items live in the context's zone, so their references must go before ctx.Release()
    // counts what is left.
    for (PS_Item*& item : kept_) PS_Release_Item(env(), &item);
    EXPECT_EQ(ctx.Release(), 0) << "blocks left in the zone";
    // Compares the total over all zones with the value taken before the context existed. This also
    // catches a test that made a zone of its own and did not destroy it.
    EXPECT_EQ(VM_Bytes_In_Use(), startBytes_);
  }
  Environment* env() { return ctx.get(); }
  PS_Item* integer(int32_t v) { return PS_Create_Integer_Item(env(), v); }
  PS_Item* name(const char* text) { return PS_Create_Name_Item(env(), PS_String(text)); }
  PS_Item* string(const char* text) { return PS_Create_String_Item(env(), PS_String(text)); }
  // Text of an error item: the "==" fallback or a handler's name tag.
  static std::string errorText(PS_Item* error) {
    // No error gives an empty text, so a comparison with "==" fails when a call succeeds
    // unexpectedly.
    if (!error) return "";
    PS_String text = PS_String_Value(error);
    return text.Text() ? std::string(text.Text(), text.Length()) : "<handler>";
  }
  // An error item reaches the caller with one reference already counted for it. take() copies the
  // text first and then drops that reference, which lets a test check an error in one expression
  // without leaking it.
  std::string take(PS_Item* error) {
    std::string text = errorText(error);
    PS_Release_Item(env(), &error);
    return text;
  }

  // Holds an item until the test ends (items a refused store leaves alone).
  PS_Item* keep(PS_Item* item) {
    // A store that fails, or that finds its key already present, does not take over the item
    // passed to it. Without this reference such an item would have no holder, and nothing would
    // free it before the zone is checked.
    PS_Add_Ref(item);
    kept_.push_back(item);
    return item;
  }

 private:
  // Members are initialised in the order of declaration, so this baseline is read before ctx below
  // allocates anything. Moved after ctx, it would include the context's own blocks and the check
  // in TearDown would fail.
  int64_t startBytes_ = VM_Bytes_In_Use();
  std::vector<PS_Item*> kept_;

 protected:
  TestContext ctx;
};

// Null and items of another type give "?", so a wrong stack top fails a comparison instead of
// being read as a name.
std::string nameText(PS_Item* item) {
  if (!item || item->type != PS_TYPE_NAME) return "?";
  return std::string(item->value.name->Text(), item->value.name->Length());
}

}  // namespace

// Follows one item's count through its life: 0 when made, 1 on the stack, 2 in the dictionary, 3
// after a lookup, then back down to 0 as each holder lets go.
TEST_F(Objects, CountsThroughPushPopPeekAndLookup) {
  PS_Item* item = integer(7);
  EXPECT_EQ(item->refCount, 0);
  PS_Push_Oper_Stack(env(), item);
  EXPECT_EQ(item->refCount, 1);
  EXPECT_EQ(PS_Get_Oper(env(), 1), item);
  EXPECT_EQ(item->refCount, 1) << "peeking adds no reference";

  PS_Item* key = name("seven");
  // The test needs its own reference to the key, because removing the entry gives up the
  // dictionary's reference while the test still has the key in hand.
  PS_Add_Ref(key);
  ASSERT_EQ(PS_Put_Dict_Value(env(), env()->User_Dict, key, item), nullptr);
  EXPECT_EQ(item->refCount, 2);
  PS_Item* found = nullptr;
  ASSERT_EQ(PS_Lookup_Dict_Stack(env(), key, &found), nullptr);
  EXPECT_EQ(found, item);
  EXPECT_EQ(item->refCount, 3) << "a lookup adds one for the caller";
  PS_Release_Item(env(), &found);
  EXPECT_EQ(found, item) << "not freed while others hold it";

  PS_Item* popped = PS_Pop_Oper_Stack(env());
  EXPECT_EQ(popped, item);
  // The count stays at 2 across the pop: the stack's reference becomes the caller's, so the caller
  // must release a popped item but must not add a reference first.
  EXPECT_EQ(item->refCount, 2) << "the pop hands its reference over";
  PS_Release_Item(env(), &popped);
  EXPECT_EQ(popped, item);
  PS_Item* removed = PS_Remove_Dict_Value(env(), env()->User_Dict, key);
  EXPECT_EQ(removed, item);
  PS_Release_Item(env(), &removed);
  // PS_Release_Item takes the address of the pointer and clears it only when the count reaches 0.
  // A pointer that is still set after a release means that somebody else holds the item.
  EXPECT_EQ(removed, nullptr) << "the last release frees and nulls";
  PS_Release_Item(env(), &key);
}

TEST_F(Objects, StackDepthsAndFullAndNullPushes) {
  PS_Item* items[3] = {integer(1), integer(2), integer(3)};
  for (PS_Item* item : items) PS_Push_Oper_Stack(env(), item);
  // Depths count from 1 at the top. Depth 0 and a depth past the bottom give null rather than an
  // error, and this is what lets a loop over the stack end on the first null.
  const std::pair<int32_t, PS_Item*> depths[] = {{1, items[2]}, {2, items[1]}, {3, items[0]}, {4, nullptr}, {0, nullptr}};
  for (auto [depth, expected] : depths) EXPECT_EQ(PS_Get_Oper(env(), depth), expected) << depth;
  for (PS_Item* item : items) EXPECT_EQ(item->refCount, 1);
  PS_Clear_Oper_Stack(env());

  OutputCapture out;
  // Fills the stack to its limit of 2000 items, so the pushes that follow have no room.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(PS_Push_Oper_Stack(env(), integer(i)));
  PS_Item* extra = integer(2000);
  PS_Add_Ref(extra);
  EXPECT_FALSE(PS_Push_Oper_Stack(env(), extra));
  EXPECT_EQ(extra->refCount, 1) << "a held item stays with its holder";
  PS_Release_Item(env(), &extra);
  // A refused push treats the two items differently. The one with a count of 1 is left to its
  // holder, while this one, with a count of 0, is freed by the push, since the caller kept no
  // pointer to it. TearDown would report it otherwise.
  EXPECT_FALSE(PS_Push_Oper_Stack(env(), integer(2001))) << "a new item is released, not leaked";
  EXPECT_EQ(PS_Stack_Count(env()->Oper_Stack), 2000);
  EXPECT_EQ(PS_Get_Oper(env(), 1)->value.integer, 1999);
  EXPECT_EQ(out.take(), "") << "a full stack is no error";

  // A null item is a caller's mistake and is reported, unlike a full stack. Only the start of the
  // message is compared, so the rest of its wording may change.
  EXPECT_FALSE(PS_Push_Oper_Stack(env(), nullptr));
  EXPECT_EQ(out.take().rfind(">>> Error PS_Push_Stack ", 0), 0u);
  EXPECT_EQ(PS_Stack_Count(env()->Oper_Stack), 2000);
}

TEST_F(Objects, ExecStackCountersByType) {
  PS_Push_Exec_Stack(env(), PS_Create_Array_Item(env(), 2));
  PS_Push_Exec_Stack(env(), integer(5));
  PS_Push_Exec_Stack(env(), string("s"));
  // The array raises counter 0 and the string counter 2, while the integer raises none of the
  // three looked at here.
  const int32_t* counters = env()->Exec_Stack->value.stack->counters;
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[1], 0);
  EXPECT_EQ(counters[2], 1);
}

TEST_F(Objects, SubArrayKeepsStorageAndSubStringShares) {
  PS_Item* array = PS_Create_Array_Item(env(), 5);
  PS_Add_Ref(array);
  PS_Item* elements[5];
  for (int i = 0; i < 5; ++i) {
    elements[i] = integer(10 + i);
    PS_Add_Ref(elements[i]);  // the test watches them
    // Array positions count from 1, while the C++ array of watched elements counts from 0, hence i
    // + 1.
    PS_Set_Array_Element(env(), array, i + 1, elements[i]);
  }
  // Start 2 and length 3 cover the elements 11, 12 and 13. The interval refers to the whole
  // storage, so 10 and 14 must also survive after the full array's item is released.
  PS_Item* sub = PS_Create_Sub_Array_Item(env(), array, 2, 3);
  PS_Add_Ref(sub);
  PS_Release_Item(env(), &array);
  EXPECT_EQ(array, nullptr);
  // PS_Array_Elements gives the beginning of the storage, not of the interval: storage[0] is
  // element 1 although the interval starts at 2. Code that walks a sub-array has to add the start
  // itself.
  PS_Item** storage = PS_Array_Elements(sub);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(storage[i], elements[i]);
    // One reference belongs to the storage and one to the test. A sub-array adds none to the
    // elements, because it holds the storage and not the single items.
    EXPECT_EQ(elements[i]->refCount, 2);
  }
  EXPECT_EQ(PS_Item_Start(sub), 2);
  EXPECT_EQ(PS_Item_Length(sub), 3);
  PS_Release_Item(env(), &sub);
  for (PS_Item*& element : elements) {
    EXPECT_EQ(element->refCount, 1) << "released with the last interval";
    PS_Release_Item(env(), &element);
  }

  PS_Item* text = string("Hello world");
  PS_Add_Ref(text);
  // String positions count from 1 as well: the blank in "Hello world" is character 6, so 7 is the
  // "w", and five characters give "world". The text is read only after the parent item is
  // released, which shows that the characters are shared and kept alive.
  PS_Item* word = PS_Create_Sub_String_Item(env(), text, 7, 5);
  PS_Add_Ref(word);
  PS_Release_Item(env(), &text);
  PS_String value = PS_String_Value(word);
  EXPECT_EQ(std::string(value.Text(), value.Length()), "world");
  PS_Release_Item(env(), &word);
  EXPECT_EQ(PS_Create_Sub_Array_Item(env(), nullptr, 1, 1), nullptr);
}

// Guards the width of the reference count. In 16 bits, 70001 would wrap to 4465, and clearing the
// elements would free the string after 4465 releases while thousands of elements still pointed to
// it.
TEST_F(Objects, OneItemInSeventyThousandElementsStaysAlive) {
  PS_Item* shared = string("shared");
  PS_Add_Ref(shared);
  PS_Item* array = PS_Create_Array_Item(env(), 70000);
  PS_Add_Ref(array);
  for (int i = 1; i <= 70000; ++i) PS_Set_Array_Element(env(), array, i, shared);
  EXPECT_EQ(shared->refCount, 70001);
  // Stops one short on purpose: element 70000 keeps its reference, so the count is 2, one for that
  // element and one for the test. Releasing the array then drops the last element's share.
  for (int i = 1; i < 70000; ++i) PS_Set_Array_Element(env(), array, i, nullptr);
  EXPECT_EQ(shared->refCount, 2);
  PS_String value = PS_String_Value(shared);
  EXPECT_EQ(std::string(value.Text(), value.Length()), "shared");
  PS_Release_Item(env(), &array);
  EXPECT_EQ(shared->refCount, 1);
  PS_Release_Item(env(), &shared);
  EXPECT_EQ(shared, nullptr);
}

TEST_F(Objects, AliasDictionariesShareEntries) {
  PS_Item* dict = PS_Create_Dict_Item(env(), 10);
  PS_Add_Ref(dict);
  PS_Item* alias = PS_Create_Dict_Alias_Item(env(), dict);
  PS_Add_Ref(alias);
  // Stored through the alias and read through the original, so both items must point to one body.
  // The second lookup, after the original is gone, checks that the body counts its holders.
  EXPECT_EQ(PS_Put_Dict_Name(env(), alias, PS_String("k"), integer(4)), nullptr);
  PS_Item* found = PS_Lookup_Dict(dict, PS_String("k"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value.integer, 4);
  PS_Release_Item(env(), &found);
  PS_Release_Item(env(), &dict);
  found = PS_Lookup_Dict(alias, PS_String("k"));
  ASSERT_NE(found, nullptr) << "the body lives while an alias holds it";
  PS_Release_Item(env(), &found);
  PS_Release_Item(env(), &alias);
}

TEST_F(Objects, CheckItemType) {
  PS_Item* real = PS_Create_Real_Item(env(), 1.5f);
  PS_Item* nameItem = name("n");
  // The last argument is a mask of accepted types. The value 3 takes this real and, in the operand
  // checks further down, integers too. A null item fails like one of the wrong type, so callers
  // need no null test of their own.
  EXPECT_EQ(PS_Check_Item_Type(env(), real, 3), nullptr);
  EXPECT_EQ(take(PS_Check_Item_Type(env(), nameItem, 3)), "==");
  EXPECT_EQ(take(PS_Check_Item_Type(env(), nullptr, 3)), "==");
  // These items were never given a reference, so they are freed directly instead of being
  // released.
  PS_Free_Item(env(), &real);
  PS_Free_Item(env(), &nameItem);
}

TEST_F(Objects, RefusedBlocksGiveNullAndNoCrash) {
  using Maker = std::function<PS_Item*(Environment*)>;
  PS_String text("some text");
  const std::pair<const char*, Maker> makers[] = {
      {"integer", [](Environment* e) { return PS_Create_Integer_Item(e, 1); }},
      {"real", [](Environment* e) { return PS_Create_Real_Item(e, 1); }},
      {"boolean", [](Environment* e) { return PS_Create_Boolean_Item(e, true); }},
      {"string of length", [](Environment* e) { return PS_Create_String_Item_Of_Length(e, 40); }},
      {"string", [&](Environment* e) { return PS_Create_String_Item(e, text); }},
      {"array", [](Environment* e) { return PS_Create_Array_Item(e, 9); }},
      {"dict", [](Environment* e) { return PS_Create_Dict_Item(e, 8); }},
      {"stack", [](Environment* e) { return PS_Create_Stack_Item(e, 9); }},
      {"counted stack", [](Environment* e) { return PS_Create_Counted_Stack_Item(e, 9); }},
      {"operator", [](Environment* e) { return PS_Create_Operator_Item(e, 3); }},
      {"name", [&](Environment* e) { return PS_Create_Name_Item(e, text); }},
      {"exec name", [&](Environment* e) { return PS_Create_Exec_Name_Item(e, text); }},
      {"null", [](Environment* e) { return PS_Create_Null_Item(e); }},
      {"mark", [](Environment* e) { return PS_Create_Mark_Item(e); }},
      {"proc mark", [](Environment* e) { return PS_Create_Proc_Mark_Item(e); }},
      {"gstate", [](Environment* e) { return PS_Create_GState_Item(e); }},
  };
  OutputCapture out;
  for (const auto& [what, make] : makers) {
    bool refused = false, made = false;
    // Raises the zone's limit from 0 in steps of 4 bytes until the maker succeeds. A maker that
    // needs several blocks is thus refused first at one block and then at a later one, and it must
    // give back the blocks it already has each time.
    for (int64_t cap = 0; cap <= 2048 && !made; cap += 4) {
      // Only the zone is set. The makers must therefore work without stacks or dictionaries, and a
      // refused block must not lead them to touch those.
      Environment small{};
      small.zone = VM_Create_Zone(cap);
      PS_Item* item = make(&small);
      if (item) {
        made = true;
        PS_Add_Ref(item);
        PS_Release_Item(&small, &item);
      } else {
        refused = true;
      }
      // Checked after a refusal and after a success alike. After a refusal it finds a partly built
      // item left behind, and after a success a block that the release forgot.
      EXPECT_EQ(VM_Zone_Bytes(small.zone), 0) << what << " at cap " << cap;
      VM_Destroy_Zone(&small.zone);
    }
    // Both flags are needed: without a refusal the failure path was not run, and without a success
    // the limit of 2048 bytes is too small for the maker.
    EXPECT_TRUE(refused) << what;
    EXPECT_TRUE(made) << what;
  }
  // Sub-items and aliases refused on top of a made item.
  PS_Item* base[3] = {PS_Create_Array_Item(env(), 3), string("abc"), PS_Create_Dict_Item(env(), 3)};
  for (PS_Item* item : base) PS_Add_Ref(item);
  // The base items belong to the test's context, but the new item must come from a zone with no
  // room at all, so only the creation of the sub-item or alias can fail.
  Environment full{};
  full.zone = VM_Create_Zone(0);
  EXPECT_EQ(PS_Create_Sub_Array_Item(&full, base[0], 1, 2), nullptr);
  EXPECT_EQ(PS_Create_Sub_String_Item(&full, base[1], 1, 2), nullptr);
  EXPECT_EQ(PS_Create_Dict_Alias_Item(&full, base[2]), nullptr);
  VM_Destroy_Zone(&full.zone);
  // A refused sub-array must not leave an extra reference on the shared storage. If it did, the
  // count would be 2 here and the storage would outlive its array.
  EXPECT_EQ(base[0]->value.interval->storage ? static_cast<PS_Array_Data*>(base[0]->value.interval->storage)->refCount
                                             : 0,
            1);
  for (PS_Item*& item : base) PS_Release_Item(env(), &item);
}

// Dictionaries.

TEST(DictRules, CapacitiesStartSlotsAndKeyTexts) {
  // A request below 3 gives 3, and larger ones go up to the next prime, a prime staying as it is:
  // 8 skips 9 and 10 and gives 11, and 25 gives 29.
  const std::pair<int32_t, int32_t> capacities[] = {{-5, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 5}, {8, 11},
                                                    {50, 53}, {100, 101}, {1536, 1543}, {2048, 2053}, {25, 29}};
  for (auto [request, capacity] : capacities) EXPECT_EQ(PS_Dict_Capacity(request), capacity) << request;
  // The squares 9, 25, 49, 121 and 169 have no divisor below their root, so they catch a division
  // loop that stops one step too early.
  const std::pair<int32_t, bool> primes[] = {{1, false}, {2, true}, {9, false}, {25, false}, {49, false},
                                             {121, false}, {7, true}, {2053, true}, {169, false}};
  for (auto [n, prime] : primes) EXPECT_EQ(PS_Is_Prime(n), prime) << n;

  struct Slot {
    std::string text;
    int32_t capacity;
    uint32_t slot;
  };
  // The slot is tied to the capacity as well as the text, so each row names both. An empty text
  // starts at slot 0.
  const Slot slots[] = {{"ab", 53, 10}, {"true", 2053, 150}, {std::string(40, 'q'), 2053, 0}, {"", 53, 0}};
  for (const Slot& s : slots) EXPECT_EQ(PS_Hash_Key(PS_String(s.text.c_str()), s.capacity), s.slot) << s.text;

  Environment env{};
  OutputCapture out;
  // Makes the key text of an item, copies it out and only then frees the item, so an item can be
  // created right in the call.
  auto keyText = [](PS_Item* item) {
    PS_String text;
    PS_Create_StringVal(item, text);
    std::string result = text.Text() ? std::string(text.Text(), text.Length()) : "";
    PS_Free_Item(nullptr, &item);
    return result;
  };
  // An integer key becomes a blank and eight hex digits: 26 is 1a, padded to " 0000001a", and -1
  // is all f. The leading blank keeps it apart from a string of the same digits.
  EXPECT_EQ(keyText(PS_Create_Integer_Item(&env, -1)), " ffffffff");
  EXPECT_EQ(keyText(PS_Create_Integer_Item(&env, 26)), " 0000001a");
  EXPECT_EQ(keyText(PS_Create_Boolean_Item(&env, true)), "true");
  // The two zeros differ in their sign bit but are equal as numbers, so they must give one key. A
  // text made from the raw bits would split them.
  EXPECT_EQ(keyText(PS_Create_Real_Item(&env, 0.0f)), keyText(PS_Create_Real_Item(&env, -0.0f)));
  EXPECT_NE(keyText(PS_Create_Real_Item(&env, 1.0f)), keyText(PS_Create_Integer_Item(&env, 1)));
  EXPECT_NE(keyText(PS_Create_Real_Item(&env, 1.0f)), keyText(PS_Create_Real_Item(&env, 1.5f)));
  EXPECT_EQ(out.take(), "");
  // Null has no key text. The conversion prints a message and leaves the text empty, which is why
  // dictionary calls have to test the type first.
  EXPECT_EQ(keyText(PS_Create_Null_Item(&env)), "");
  EXPECT_EQ(out.take(), "PS_Create_StringVal called; wrong item type\n");
}

TEST_F(Objects, DictionaryKeysStoresAndErrors) {
  OutputCapture out;
  PS_Item* dict = PS_Create_Dict_Item(env(), 0);
  PS_Add_Ref(dict);
  EXPECT_EQ(dict->value.dict->capacity, 3);
  for (const char* key : {"a", "b", "c"}) EXPECT_EQ(PS_Put_Dict_Value(env(), dict, name(key), integer(1)), nullptr);
  // A request of 0 gives room for three keys, and the dictionary does not grow. The fourth store
  // fails and takes neither item, so both go through keep().
  EXPECT_EQ(take(PS_Put_Dict_Value(env(), dict, keep(name("d")), keep(integer(1)))), "==") << "dictfull";
  EXPECT_EQ(dict->value.dict->used, 3);
  PS_Release_Item(env(), &dict);

  dict = PS_Create_Dict_Item(env(), 10);
  PS_Add_Ref(dict);
  PS_Item* first = string("abc");
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, first, integer(1)), nullptr);
  // The entry is found by its text, so the value is replaced while the old key item remains. The
  // new name is not taken over and needs keep(), but the integer is stored and does not.
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, keep(name("abc")), integer(2)), nullptr);
  EXPECT_EQ(dict->value.dict->used, 1) << "string and name are one key";
  // Using first here is valid only because the dictionary still holds it. Had the second store
  // swapped the key item, this pointer would refer to a freed one.
  int32_t slot = PS_Find_Dict_Slot(dict, first);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(dict->value.dict->keys[slot], first) << "the first key item stays";
  EXPECT_EQ(dict->value.dict->values[slot]->value.integer, 2);

  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, integer(1), string("int")), nullptr);
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, PS_Create_Real_Item(env(), 1.0f), string("real")), nullptr);
  EXPECT_EQ(dict->value.dict->used, 3) << "1 and 1.0 are two keys";

  PS_Item* empty = string("");
  PS_Add_Ref(empty);
  // An empty key is a quiet case: the store returns no error yet keeps neither key nor value, and
  // the matching read does report an error. A caller cannot tell from the store alone that nothing
  // was saved.
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, empty, keep(integer(9))), nullptr);
  EXPECT_EQ(dict->value.dict->used, 3) << "an empty key stores nothing";
  PS_Item* value = nullptr;
  EXPECT_EQ(take(PS_Get_Dict_Value(env(), dict, empty, &value)), "==");
  EXPECT_EQ(value, nullptr);
  PS_Release_Item(env(), &empty);

  PS_Item* dictKey = PS_Create_Dict_Item(env(), 1);
  PS_Add_Ref(dictKey);
  EXPECT_EQ(take(PS_Put_Dict_Value(env(), dict, dictKey, keep(integer(1)))), "==") << "typecheck";
  EXPECT_EQ(take(PS_Get_Dict_Value(env(), dict, dictKey, &value)), "==");
  // Had the key text been made before the type test, the conversion's message about a wrong item
  // type would appear in this output.
  EXPECT_EQ(out.take(), "") << "the type test comes before the key text";
  PS_Release_Item(env(), &dictKey);

  // Keys equal in their first 32 bytes share a start slot but stay apart.
  std::string prefix(32, 'p');
  PS_Item* longA = name((prefix + "A").c_str());
  PS_Item* longB = name((prefix + "B").c_str());
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, longA, integer(100)), nullptr);
  EXPECT_EQ(PS_Put_Dict_Value(env(), dict, longB, integer(200)), nullptr);
  // With equal start slots, only a comparison of the whole text can separate the two keys.
  // Stopping at 32 bytes would make the second store overwrite the first, and both reads would
  // give 200.
  for (auto [key, expected] : {std::pair{longA, 100}, std::pair{longB, 200}}) {
    ASSERT_EQ(PS_Get_Dict_Value(env(), dict, key, &value), nullptr);
    EXPECT_EQ(value->value.integer, expected);
    PS_Release_Item(env(), &value);
  }

  PS_Item* notDict = integer(3);
  // Looking in something that is not a dictionary gives null and prints the item in its "==" form
  // followed by the key, here 3 and abc.
  EXPECT_EQ(PS_Lookup_Dict(notDict, PS_String("abc")), nullptr);
  EXPECT_EQ(out.take(), "%%>>> !!! No Dict !!! >>> 3 abc\n");
  PS_Free_Item(env(), &notDict);
  PS_Release_Item(env(), &dict);
}

TEST_F(Objects, RemovalKeepsProbeRunFindable) {
  // Three keys of one probe run in a capacity-3 dictionary: all texts that
  // hash to slot 0.
  PS_Item* dict = PS_Create_Dict_Item(env(), 3);
  PS_Add_Ref(dict);
  std::vector<PS_Item*> keys;
  for (const char* text : {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg"}) {
    // Candidates are chosen by asking the hash itself, so the test does not depend on which slot
    // "aaa" gets. If the hash changes and fewer than three of the seven texts collide, the size
    // check below stops the test.
    if (PS_Hash_Key(PS_String(text), 3) != PS_Hash_Key(PS_String("aaa"), 3)) continue;
    keys.push_back(name(text));
    PS_Add_Ref(keys.back());
    if (keys.size() == 3) break;
  }
  ASSERT_EQ(keys.size(), 3u);
  // Each value is the index of its key, so a removal that returns a neighbour's value is noticed.
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(PS_Put_Dict_Value(env(), dict, keys[i], integer(int32_t(i))), nullptr);
  for (size_t removed = 0; removed < 3; ++removed) {
    PS_Item* value = PS_Remove_Dict_Value(env(), dict, keys[removed]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value.integer, int32_t(removed));
    EXPECT_EQ(value->refCount, 1);
    PS_Release_Item(env(), &value);
    // With three keys in three slots, each key but the first sits past another one. If removal
    // merely emptied its slot, a search that ends at an empty slot would no longer reach the keys
    // behind it.
    for (size_t i = removed + 1; i < 3; ++i) EXPECT_GE(PS_Find_Dict_Slot(dict, keys[i]), 0) << removed << " " << i;
    EXPECT_EQ(PS_Find_Dict_Slot(dict, keys[removed]), -1);
    // Put it back elsewhere in the run and check every key again.
    if (removed == 0) {
      // Putting the first key back fills the table again, so the search also runs over a run that
      // has been changed. The key is then removed once more, which leaves the two keys the outer
      // loop expects.
      ASSERT_EQ(PS_Put_Dict_Value(env(), dict, keys[0], integer(0)), nullptr);
      for (PS_Item* key : keys) EXPECT_GE(PS_Find_Dict_Slot(dict, key), 0);
      PS_Item* again = PS_Remove_Dict_Value(env(), dict, keys[0]);
      PS_Release_Item(env(), &again);
    }
  }
  EXPECT_EQ(dict->value.dict->used, 0);
  for (PS_Item*& key : keys) PS_Release_Item(env(), &key);
  PS_Release_Item(env(), &dict);
}

TEST_F(Objects, DictionaryStackSearches) {
  PS_Item* key = name("x");
  PS_Add_Ref(key);
  PS_Item* dict = nullptr;
  int32_t slot = 0;
  // slot is set to 0 beforehand, so the -1 below shows that a failed search writes its result and
  // does not leave the caller's value in place.
  PS_Where_Dict_Stack(env(), key, &dict, &slot);
  EXPECT_EQ(dict, nullptr);
  EXPECT_EQ(slot, -1);
  PS_Item* value = nullptr;
  EXPECT_EQ(take(PS_Lookup_Dict_Stack(env(), key, &value)), "==");
  EXPECT_EQ(take(PS_Lookup_Name(env(), PS_String(""), &value)), "==");
  PS_Item* mark = PS_Create_Mark_Item(env());
  EXPECT_EQ(take(PS_Lookup_Dict_Stack(env(), mark, &value)), "==");
  PS_Free_Item(env(), &mark);

  EXPECT_EQ(PS_Put_Dict_Name(env(), env()->System_Dict, PS_String("x"), integer(1)), nullptr);
  // The same key is now in both dictionaries, 1 in systemdict and 2 in userdict. The search goes
  // from the top of the stack down, so 2 must win.
  EXPECT_EQ(PS_Def_Current_Dict(env(), key, integer(2)), nullptr);  // userdict, on top
  PS_Where_Dict_Stack(env(), key, &dict, &slot);
  EXPECT_EQ(dict, env()->User_Dict);
  ASSERT_EQ(PS_Lookup_Name(env(), PS_String("x"), &value), nullptr);
  EXPECT_EQ(value->value.integer, 2);
  PS_Release_Item(env(), &value);

  // Two pops empty the dictionary stack, so there is no current dictionary to define in.
  PS_Item* top = PS_Pop_Dict_Stack(env());
  PS_Item* below = PS_Pop_Dict_Stack(env());
  EXPECT_EQ(take(PS_Def_Current_Dict(env(), key, keep(integer(3)))), "==") << "dictstackunderflow";
  // The lower dictionary goes back first to restore the order. Each push adds the stack's own
  // reference, so those received from the pops are released afterwards.
  PS_Push_Dict_Stack(env(), below);
  PS_Push_Dict_Stack(env(), top);
  PS_Release_Item(env(), &below);
  PS_Release_Item(env(), &top);
  PS_Release_Item(env(), &key);
}

namespace {
// Shared by several tests and not reset by the fixture, so a test sets it to 0 right before the
// call it counts.
int callbackRuns = 0;
PS_Item* countingCallback(Environment*) {
  ++callbackRuns;
  return nullptr;
}
// A routine reports failure by returning an error item, whose reference passes to the caller, and
// success by returning null.
PS_Item* failingCallback(Environment* env) { return PS_Error(env, "rangecheck"); }
PS_Item* failingRoutine(Environment* env) { return PS_Error(env, "typecheck"); }
}  // namespace

TEST_F(Objects, UserOperators) {
  // The context starts without the operator names, so "stroke" is not yet known here. The same
  // call succeeds below, once the name has been defined.
  EXPECT_EQ(take(PS_Set_User_Operator(env(), PS_String("stroke"), countingCallback)), "==") << "undefined";
  EXPECT_EQ(PS_Define_User_Operator(env(), PS_String("mine"), failingCallback), nullptr);
  PS_Item* op = PS_Lookup_Dict(env()->User_Dict, PS_String("mine"));
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->refCount, 2) << "the dictionary holds the only other reference";
  EXPECT_EQ(op->type, PS_TYPE_OpCode);
  EXPECT_EQ(op->value.opcode, PS_OP_USER_DEFINED);
  EXPECT_EQ(take(PS_Execute_Operator(env(), op)), "==");
  // When a user callback fails, the dispatcher leaves the fixed name "user defined" on the operand
  // stack, not "mine", under which the operator was defined.
  EXPECT_EQ(nameText(PS_Get_Oper(env(), 1)), "user defined");
  PS_Clear_Oper_Stack(env());

  // Changing the item changes every reference to it.
  PS_Define_Opcode(env()->System_Dict, PS_String("stroke"), PS_OP_STROKE, env());
  PS_Item* stroke = PS_Lookup_Dict(env()->System_Dict, PS_String("stroke"));
  // The callback is set on the item already in the dictionary. The pointer in stroke was fetched
  // before the change and still runs the callback, and its code has become 0.
  EXPECT_EQ(PS_Set_User_Operator(env(), PS_String("stroke"), countingCallback), nullptr);
  callbackRuns = 0;
  EXPECT_EQ(PS_Execute_Operator(env(), stroke), nullptr);
  EXPECT_EQ(callbackRuns, 1);
  EXPECT_EQ(stroke->value.opcode, 0);
  PS_Release_Item(env(), &stroke);
  PS_Release_Item(env(), &op);

  EXPECT_EQ(PS_Put_Dict_Name(env(), env()->User_Dict, PS_String("data"), string("body")), nullptr);
  // A string is stored under this name, and the call refuses it instead of replacing it with an
  // operator.
  EXPECT_EQ(take(PS_Set_User_Operator(env(), PS_String("data"), countingCallback)), "==")
      << "only operators take callbacks";
}

// Errors and checks.

TEST_F(Objects, ErrorItemsComeFromErrordictOrTheFallback) {
  PS_Item* a = PS_Error(env(), "rangecheck");
  PS_Item* b = PS_Error(env(), "rangecheck");
  EXPECT_NE(a, b) << "a new fallback per error";
  EXPECT_EQ(errorText(a), "==");
  // The fallback arrives with one reference for the caller. A handler from errordict does as well,
  // its second reference being the dictionary's, so callers release both kinds in the same way.
  EXPECT_EQ(a->refCount, 1);
  PS_Release_Item(env(), &a);
  PS_Release_Item(env(), &b);

  PS_Item* handler = PS_Create_Array_Item(env(), 0);
  handler->attribute = PS_EXECUTABLE;
  ASSERT_EQ(PS_Put_Dict_Name(env(), env()->Error_Dict, PS_String("rangecheck"), handler), nullptr);
  PS_Item* error = PS_Error(env(), PS_String("rangecheck"));
  EXPECT_EQ(error, handler);
  EXPECT_EQ(handler->refCount, 2);
  PS_Release_Item(env(), &error);
}

TEST_F(Objects, OperandChecksCountFirstThenTypesFromTheTop) {
  auto errorName = [&](PS_Item* error) {
    // Tell stackunderflow from typecheck by handlers in errordict.
    if (!error) return std::string("ok");
    std::string text = nameText(error);
    PS_Release_Item(env(), &error);
    return text;
  };
  // The fallback text is "==" for both errors and cannot tell them apart. With a name stored as
  // each handler, the error item returned is that name, and errorName can read which error was
  // raised.
  for (const char* n : {"stackunderflow", "typecheck"})
    PS_Put_Dict_Name(env(), env()->Error_Dict, PS_String(n), name(n));

  PS_Push_Oper_Stack(env(), integer(1));
  // One integer is present and two are asked for, so the count is what fails, even though the
  // present item has the right type.
  EXPECT_EQ(errorName(PS_Check_Opers_2(env(), 3, 3)), "stackunderflow");
  PS_Push_Oper_Stack(env(), name("n"));
  EXPECT_EQ(errorName(PS_Check_Opers_2(env(), 3, 3)), "typecheck");
  // The first mask belongs to the top of the stack: the name was pushed last, so it is matched
  // first and the integer second.
  EXPECT_EQ(errorName(PS_Check_Opers_2(env(), PS_TYPE_NAME, 3)), "ok");
  EXPECT_EQ(errorName(PS_Check_Opers_1(env(), PS_TYPE_NAME | PS_TYPE_STRING)), "ok");
  PS_Clear_Oper_Stack(env());

  // Of eight items the name is the fourth pushed, which puts it at depth 5. The check for twelve
  // still reports the missing operands, so the count is tested before the types.
  for (int i = 0; i < 8; ++i) PS_Push_Oper_Stack(env(), i == 3 ? name("bad") : integer(i));
  EXPECT_EQ(errorName(PS_Check_Opers_12(env(), 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3)), "stackunderflow");
  // Four more integers move the name from depth 5 to depth 9. That is why the check succeeds once
  // its ninth mask asks for a name.
  for (int i = 0; i < 4; ++i) PS_Push_Oper_Stack(env(), integer(i));
  EXPECT_EQ(errorName(PS_Check_Opers_12(env(), 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3)), "typecheck");
  EXPECT_EQ(errorName(PS_Check_Opers_12(env(), 3, 3, 3, 3, 3, 3, 3, 3, PS_TYPE_NAME, 3, 3, 3)), "ok");
  // The first failing depth decides, judged from the top.
  EXPECT_EQ(errorName(PS_Check_Opers_6(env(), 3, 3, 3, 3, 3, 3)), "ok");
  EXPECT_EQ(errorName(PS_Check_Opers_5(env(), 3, 3, 3, 3, PS_TYPE_BOOLEAN)), "typecheck");
  EXPECT_EQ(errorName(PS_Check_Opers_Count(env(), 13)), "stackunderflow");
  EXPECT_EQ(PS_Stack_Count(env()->Oper_Stack), 12) << "checks pop nothing";
}

// The operator table.

namespace {
// Code and name of every registered operator, written out from the index.
const char* const kRegistered = R"(
2:pop 3:exch 4:dup 5:copy 6:index 7:roll 8:clear 9:count 10:cleartomark 11:counttomark 12:add 13:div 14:idiv 
15:mod 16:mul 17:sub 18:abs 19:neg 20:ceiling 21:floor 22:round 23:truncate 24:sqrt 25:atan 26:cos 27:sin 
28:exp 29:ln 30:log 31:rand 32:srand 33:rrand 34:array 35:length 36:get 37:put 38:getinterval 39:putinterval 
40:aload 41:astore 42:forall 43:dict 44:maxlength 45:begin 46:end 47:def 48:load 49:store 50:known 51:where 
52:currentdict 53:countdictstack 54:dictstack 55:errordict 56:systemdict 57:userdict 58:string 
59:anchorsearch 60:search 61:token 62:eq 63:ne 64:ge 65:gt 66:le 67:lt 68:and 69:not 70:or 71:xor 72:bitshift 
73:exec 74:if 75:ifelse 76:loop 77:for 78:repeat 79:exit 80:stop 81:stopped 82:countexecstack 83:execstack 
84:quit 85:start 86:type 87:cvlit 88:cvx 89:xcheck 90:executeonly 91:noaccess 92:readonly 93:rcheck 94:wcheck 
95:cvi 96:cvn 97:cvr 98:cvrs 99:cvs 100:epsfrun 101:file 102:closefile 103:deletefile 104:renamefile 105:read 
106:write 107:readhexstring 108:writehexstring 109:readstring 110:writestring 111:readline 112:bytesavailable 
113:flush 114:flushfile 115:resetfile 116:status 117:run 118:currentfile 119:= 120:== 121:print 122:stack 
123:pstack 124:echo 125:save 126:restore 127:vmstatus 128:bind 129:} 130:] 131:usertime 132:gsave 
133:grestore 134:grestoreall 135:initgraphics 136:setlinewidth 137:currentlinewidth 138:setlinecap 
139:currentlinecap 140:setlinejoin 141:currentlinejoin 142:setmiterlimit 143:currentmiterlimit 144:setdash 
145:currentdash 146:setflat 147:currentflat 148:setgray 149:currentgray 150:sethsbcolor 151:currenthsbcolor 
152:setrgbcolor 153:currentrgbcolor 154:setscreen 155:currentscreen 156:settransfer 157:currenttransfer 
158:setblackgeneration 159:currentblackgeneration 160:setcmykcolor 161:currentcmykcolor 162:setcolorscreen 
163:currentcolorscreen 164:setcolortransfer 165:currentcolortransfer 166:setundercolorremoval 
167:currentundercolorremoval 168:matrix 169:initmatrix 170:identmatrix 171:defaultmatrix 172:currentmatrix 
173:setmatrix 174:translate 175:scale 176:rotate 177:concat 178:concatmatrix 179:transform 180:dtransform 
181:itransform 182:idtransform 183:invertmatrix 184:newpath 185:currentpoint 186:moveto 187:lineto 
188:rmoveto 189:rlineto 190:arc 191:arcn 192:curveto 193:arcto 194:rcurveto 195:closepath 196:flattenpath 
197:reversepath 198:strokepath 199:charpath 200:clippath 201:pathbbox 202:pathforall 203:initclip 204:clip 
205:eoclip 206:hstem 207:vstem 208:vmoveto 209:hlineto 210:vlineto 211:callsubr 212:hsbw 213:hmoveto 
214:rrcurveto 215:vhcurveto 216:hvcurveto 217:dotsection 218:vstem3 219:hstem3 220:seac 221:sbw 
222:callothersubr 223:setcurrentpoint 224:eexec 225:type1fontlibrary 226:type1fontread 227:erasepage 228:fill 
229:eofill 230:stroke 231:image 232:imagemask 233:library 234:showpage 235:copypage 236:banddevice 
237:framedevice 238:nulldevice 239:renderbands 240:definefont 241:.findfont 242:scalefont 243:makefont 
244:setfont 245:currentfont 246:show 247:ashow 248:widthshow 249:awidthshow 250:kshow 251:stringwidth 
252:FontDirectory 253:.StandardEncoding 254:cachestatus 255:setcachedevice 256:setcharwidth 257:setcachelimit 
258:dumpexec 259:dumpoper 260:dumpdict 261:.procset
79:break)";
}  // namespace

TEST_F(Objects, DefinRegistersExactlyTheIndex) {
  OutputCapture out;
  PS_Defin(env(), env()->System_Dict);
  EXPECT_EQ(out.take(), "");
  std::map<std::string, int32_t> expected;
  std::istringstream in(kRegistered);
  std::string pair;
  while (in >> pair) {
    size_t colon = pair.find(':');
    // Keyed by name and not by code, since exit and break share code 79 and one would overwrite
    // the other.
    expected[pair.substr(colon + 1)] = std::stoi(pair.substr(0, colon));
  }
  // Codes 2 to 261 make 260 names, and break makes 261. The check guards the reading of the list,
  // before it is used to judge the operator table.
  ASSERT_EQ(expected.size(), 261u);
  PS_Dict* body = env()->System_Dict->value.dict;
  EXPECT_EQ(body->used, 261);
  std::map<std::string, int32_t> registered;
  // Entries lie wherever their hash put them, so the whole table is walked and empty slots, which
  // have a null key, are skipped.
  for (int32_t i = 0; i < body->capacity; ++i) {
    if (!body->keys[i]) continue;
    PS_Item* key = body->keys[i];
    PS_Item* value = body->values[i];
    EXPECT_EQ(key->attribute, PS_EXECUTABLE);
    ASSERT_EQ(value->type, PS_TYPE_OpCode);
    EXPECT_EQ(value->attribute, PS_EXECUTABLE);
    EXPECT_EQ(value->callback, nullptr);
    registered[nameText(key)] = value->value.opcode;
  }
  EXPECT_EQ(registered, expected);
  // These two are registered only with a leading dot, so the plain names remain undefined after
  // PS_Defin.
  EXPECT_EQ(registered.count("findfont"), 0u);
  EXPECT_EQ(registered.count("StandardEncoding"), 0u);
  EXPECT_STREQ(PS_Operator_Group(PS_OP_ROLL), "operand stack");
  EXPECT_STREQ(PS_Operator_Group(PS_OP_BRACERIGHT), "arrays");
  EXPECT_STREQ(PS_Operator_Group(PS_OP_SETCACHELIMIT), "font cache");
}

TEST_F(Objects, DispatcherRules) {
  PS_Push_Oper_Stack(env(), integer(1));
  PS_Push_Oper_Stack(env(), integer(2));
  // Besides codes that do nothing inside the range, the list has 0, 1, 262 and 5000. A code
  // outside the table must therefore be ignored and not used as an index.
  for (int32_t code : {0, 1, 100, 131, 225, 226, 235, 236, 237, 239, 262, 5000}) {
    PS_Item* op = PS_Create_Operator_Item(env(), code);
    EXPECT_EQ(PS_Execute_Operator(env(), op), nullptr) << code;
    PS_Free_Item(env(), &op);
  }
  EXPECT_EQ(PS_Stack_Count(env()->Oper_Stack), 2) << "no-op codes leave their operands";
  PS_Clear_Oper_Stack(env());

  struct Case {
    int32_t code;
    const char* pushed;  // null: no name pushed
    bool reported;
  };
  // A failing routine has one of three outcomes: its name is pushed and the error returned, the
  // error is returned alone, or, for initclip and eoclip, the error is dropped. The pushed names
  // are the dispatcher's own spelling, so they differ from the registered keys .findfont and
  // .StandardEncoding.
  const Case cases[] = {
      {PS_OP_ADD, "add", true},
      {PS_OP_EXIT, "exit", true},
      {PS_OP_FINDFONT, "findfont", true},
      {PS_OP_STANDARDENCODING, "standardencoding", true},
      {PS_OP_BRACERIGHT, "}", true},
      {PS_OP_EQUALEQUALSIGN, "==", true},
      {PS_OP_NEWPATH, nullptr, true},
      {PS_OP_CLEAR, nullptr, true},
      {PS_OP_STOP, nullptr, true},
      {PS_OP_SHOWPAGE, nullptr, true},
      {PS_OP_FONTDIRECTORY, nullptr, true},
      {PS_OP_INITCLIP, nullptr, false},
      {PS_OP_EOCLIP, nullptr, false},
  };
  for (const Case& c : cases) {
    // The routine table is not part of the context, so a replacement would outlast this test. The
    // old routine is put back at the end of each pass, and the checks in between are EXPECTs,
    // which do not leave the loop early.
    PS_Routine previous = PS_Replace_Operator_Routine(c.code, failingRoutine);
    PS_Item* op = PS_Create_Operator_Item(env(), c.code);
    PS_Item* error = PS_Execute_Operator(env(), op);
    EXPECT_EQ(error != nullptr, c.reported) << c.code;
    PS_Release_Item(env(), &error);
    if (c.pushed) {
      EXPECT_EQ(nameText(PS_Get_Oper(env(), 1)), c.pushed);
      // The pushed name is executable, as the operator's key is in systemdict.
      EXPECT_EQ(PS_Get_Oper(env(), 1)->attribute, PS_EXECUTABLE);
    }
    EXPECT_EQ(PS_Stack_Count(env()->Oper_Stack), c.pushed ? 1 : 0) << c.code;
    PS_Clear_Oper_Stack(env());
    PS_Free_Item(env(), &op);
    PS_Replace_Operator_Routine(c.code, previous);
  }

  // break is exit: a failing break leaves "exit".
  PS_Defin(env(), env()->System_Dict);
  // break carries the code of exit, and the name pushed on failure comes from the code. The name
  // used in the program is therefore lost.
  PS_Routine previous = PS_Replace_Operator_Routine(PS_OP_EXIT, failingRoutine);
  PS_Item* brk = PS_Lookup_Dict(env()->System_Dict, PS_String("break"));
  PS_Item* error = PS_Execute_Operator(env(), brk);
  EXPECT_NE(error, nullptr);
  PS_Release_Item(env(), &error);
  EXPECT_EQ(nameText(PS_Get_Oper(env(), 1)), "exit");
  PS_Release_Item(env(), &brk);
  PS_Replace_Operator_Routine(PS_OP_EXIT, previous);

  // The callback wins over the code.
  PS_Item* op = PS_Create_Operator_Item(env(), PS_OP_ADD);
  // The item has both a valid code and a callback. One run of the callback and no error show that
  // the dispatcher looks at the callback first.
  op->callback = countingCallback;
  callbackRuns = 0;
  EXPECT_EQ(PS_Execute_Operator(env(), op), nullptr);
  EXPECT_EQ(callbackRuns, 1);
  PS_Free_Item(env(), &op);
}

TEST(OperatorTable, PlaceholdersLeft) {
  // Codes whose routine is still the placeholder; the list shrinks as the
  // operator groups are built.
  std::set<int32_t> unbuilt;
  // Starts at 0, while the expected set below starts at 2, so codes 0 and 1 must count as built
  // although they do nothing.
  for (int32_t code = 0; code <= PS_OP_LAST; ++code)
    if (!PS_Operator_Is_Built(code)) unbuilt.insert(code);
  const std::set<int32_t> built = {PS_OP_BRACERIGHT, PS_OP_BRACKETRIGHT, PS_OP_BIND, PS_OP_PROCSET};
  // The ranges include both ends and rely on the codes of a group being consecutive. A new code
  // placed inside a range counts as built at once.
  auto builtGroup = [](int32_t code) {
    return (code >= PS_OP_POP && code <= PS_OP_RRAND) || (code >= PS_OP_DICT && code <= PS_OP_USERDICT) ||
           (code >= PS_OP_EXEC && code <= PS_OP_START) || (code >= PS_OP_SAVE && code <= PS_OP_VMSTATUS) ||
           (code >= PS_OP_GSAVE && code <= PS_OP_CLOSEPATH) || (code >= PS_OP_ARRAY && code <= PS_OP_FORALL) ||
           (code >= PS_OP_STRING && code <= PS_OP_BITSHIFT) || (code >= PS_OP_TYPE && code <= PS_OP_CVS) ||
           (code >= PS_OP_FILE && code <= PS_OP_ECHO) || (code >= PS_OP_DUMPEXEC && code <= PS_OP_DUMPDICT);
  };
  std::set<int32_t> expected;
  // The codes written as numbers are operators that do nothing by design, so they are not expected
  // among the placeholders.
  for (int32_t code = 2; code <= PS_OP_LAST; ++code)
    if (!builtGroup(code) && !built.count(code) && code != 100 && code != 131 && code != 225 && code != 226 && code != 235 && code != 236 && code != 237 &&
        code != 239 && code != PS_OP_BRACERIGHT && code != PS_OP_BRACKETRIGHT)
      expected.insert(code);
  // Path queries, Type 1 charstrings and eexec, fonts, text and the font cache.
  for (int32_t code = PS_OP_FLATTENPATH; code <= PS_OP_EEXEC; ++code) expected.erase(code);
  for (int32_t code = PS_OP_DEFINEFONT; code <= PS_OP_SETCACHELIMIT; ++code) expected.erase(code);
  // Painting and device operators.
  for (int32_t code = PS_OP_ERASEPAGE; code <= PS_OP_RENDERBANDS; ++code) expected.erase(code);
  // Compares in both directions: a placeholder in a built group fails, and so does a finished
  // routine still listed as missing. For the codes up to 261 in the index, the groups and the
  // erased ranges leave nothing expected.
  EXPECT_EQ(unbuilt, expected);
}

}  // namespace objects_test
