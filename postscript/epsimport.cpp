// The EPS import driver: a context of its own per document (own memory
// zone, execution limits, read policy), the painting callbacks, the run
// through the run operator, and the pre-order walk of the colour trees into
// the caller's arrays.
#include "postscript/epsimport.h"

#include <filesystem>
#include <memory>

#include "geometry/contourbox.h"
#include "geometry/inside.h"
#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/filereader.h"
#include "postscript/fonts.h"
#include "postscript/paintconv.h"

namespace pseps {

// Working storage of one import: the points in delivery order.
struct Collected {
  std::unique_ptr<int16_t[]> labels;
  std::unique_ptr<float[]> x, y;
};

int32_t collectContour(float* header, Collected& out, const TGF_Contour* contour) {
  int32_t n = contour->N;
  auto have = static_cast<int32_t>(header[7]);
  if (int64_t{n} + have >= PS_EPS_MAX_POINTS + 1) return PS_EPS_LIMIT;
  const TGF_Point* points = TGF_Points(contour);
  for (int32_t i = 0; i < n; ++i) {
    auto index = static_cast<int32_t>(header[7]);
    int32_t type = points[i].type;
    if (type >= TGF_POINT_START && type <= TGF_POINT_TANGENT) {
      out.labels[index] = static_cast<int16_t>(type + 11);
      out.x[index] = points[i].x;
      out.y[index] = points[i].y;
    }
    header[7] += 1;
  }
  header[1] += static_cast<float>(2 * n + 6);
  header[18] += 6;
  return PS_EPS_OK;
}

// A sibling list in pre-order (a contour, everything inside it, then its
// next sibling), with an explicit stack so deep nesting cannot overflow.
int32_t collectContourList(float* header, Collected& out, const TGF_Contour* first) {
  struct Level {
    const TGF_Contour* next;
    int32_t count;
  };
  std::vector<Level> stack{{first, 0}};
  while (!stack.empty()) {
    Level& level = stack.back();
    const TGF_Contour* contour = level.next;
    if (!contour) {
      stack.pop_back();
      continue;
    }
    if (int32_t status = collectContour(header, out, contour)) return status;
    level.next = contour->next;
    // The Part counts a contour once its inner contours are collected: a
    // list's 5,000th contour ends the walk after them.
    if (++level.count >= PS_EPS_MAX_SIBLINGS) level.next = nullptr, level.count = -1;
    if (contour->inner) {
      stack.push_back({contour->inner, 0});
    } else if (level.count < 0) {
      return PS_EPS_LIMIT;
    }
  }
  return PS_EPS_OK;
}

}  // namespace pseps

using namespace pseps;

void PS_Init_EPS_Header(float* header) {
  header[1] = 21;
  header[2] = 3;
  header[3] = 32000;
  header[4] = 0;
  header[5] = 12;
  header[6] = 1;
  header[7] = 0;
  header[16] = 1;
  header[18] = 2;
}

int32_t PS_Convert_EPS(const std::string& path, float* header, int16_t* labels, float* x, float* y, int32_t capacity,
                       const PS_EPS_Options& options) {
  Collected work;
  constexpr int32_t slots = PS_EPS_MAX_POINTS + 1;
  work.labels.reset(new (std::nothrow) int16_t[slots]());
  work.x.reset(new (std::nothrow) float[slots]());
  work.y.reset(new (std::nothrow) float[slots]());
  if (!work.labels || !work.x || !work.y) return PS_EPS_NO_MEMORY;
  PS_Init_EPS_Header(header);

  // Every import starts the angle warning and the inside test's ray
  // directions afresh.
  PS_Reset_Angle_Warning();
  TGF_Reset_Ray_Seed();

  // The document must be a readable regular file.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::filesystem::path document = error ? std::filesystem::path() : std::filesystem::canonical(absolute, error);
  if (error || !std::filesystem::is_regular_file(document, error)) {
    PS_Printf(">>> PS (PS_Convert_EPS) cannot open the document : %s\n", path.c_str());
    PS_Printf("Returning Converter status of %d\n", PS_EPS_NO_DOCUMENT);
    return PS_EPS_NO_DOCUMENT;
  }

  VM_Zone zone = VM_Create_Zone(options.zoneCap);
  Environment* env = nullptr;
  PS_Init(&env, PS_String("PS_SETUP.PS"), PS_String(), zone);
  if (!env) {
    VM_Destroy_Zone(&zone);
    return PS_EPS_NO_MEMORY;
  }
  PS_Set_Limits(env, options.operations, options.milliseconds);
  PS_Allow_Read_File(env, document.string());
  // Font folders are where findfont looks, not only folders it may read.
  for (const std::string& folder : options.fontFolders) PS_Allow_Font_Folder(env, folder);
  for (const std::string& folder : options.procsetFolders) PS_Allow_Procset_Folder(env, folder);

  PS_Push_Dict_Stack(env, env->System_Dict);
  for (const char* name : {"stroke", "fill", "eofill"}) {
    PS_Item* refused = PS_Set_User_Operator(env, PS_String(name), PS_Collect_Paint);
    PS_Release_Item(env, &refused);
  }
  PS_Item* popped = PS_Pop_Dict_Stack(env);
  PS_Release_Item(env, &popped);

  // The path goes to run as a string object: any byte of a file name
  // reaches the file system as it is.
  TGF_Release_Signet(&env->Char_Signet);
  TGF_Release_Signet_List(&env->Color_Signet_List, nullptr);
  std::string documentPath = document.string();
  PS_String pathText;
  pathText.Append(documentPath.data(), static_cast<int64_t>(documentPath.size()));
  PS_Item* name = pathText.WasCut() ? nullptr : PS_Create_String_Item(env, pathText);
  PS_Item* program = PS_Create_String_Item(env, PS_String("/tmpuser 200 dict def tmpuser begin run end"));
  PS_Add_Ref(name);
  PS_Add_Ref(program);
  int32_t status = PS_EPS_OK;
  if (!name || !program) {
    status = PS_EPS_NO_MEMORY;
  } else {
    program->attribute = PS_EXECUTABLE;
    PS_Push_Oper_Stack(env, name);
    PS_Item* refused = PS_Push_And_Run(env, program);
    PS_Release_Item(env, &refused);
  }
  PS_Release_Item(env, &name);
  PS_Release_Item(env, &program);
  bool stopped = env->Limit_Reached != PS_LIMIT_NONE;
  // The output budget belongs to the document's run; what the import says
  // from here on is its own.
  PS_Set_Output_Budget(-1);
  PS_Reset_Environment(&env);

  if (status == PS_EPS_OK) {
    for (TGF_Signet_List* cell = env->Color_Signet_List; cell && status == PS_EPS_OK; cell = cell->next)
      if (cell->signet) status = collectContourList(header, work, cell->signet->root);
    if (env->Paint_Dropped) status = PS_EPS_LIMIT;
    if (stopped) status = PS_EPS_STOPPED;
  }
  TGF_BBox box{0, 0, 0, 0};
  if (env->Color_Signet_List) TGF_Signet_List_BBox(env->Color_Signet_List, &box);
  if (!(box.XMin <= box.XMax && box.YMin <= box.YMax)) box = TGF_BBox{0, 0, 0, 0};

  auto count = static_cast<int32_t>(header[7]);
  if (status != PS_EPS_NO_MEMORY && count > capacity) status = PS_EPS_NO_MEMORY;
  if (status != PS_EPS_NO_MEMORY) {
    std::copy(work.labels.get(), work.labels.get() + count, labels);
    std::copy(work.x.get(), work.x.get() + count, x);
    std::copy(work.y.get(), work.y.get() + count, y);
    const float k = 35.27778f;
    header[9] = box.XMin * k;
    header[10] = (box.XMax - box.XMin) * k;
    header[11] = 0;
    header[8] = header[9] + header[10] + header[11];
    header[12] = box.XMin * k;
    header[14] = box.YMin * k;
    header[13] = box.XMax * k;
    header[15] = box.YMax * k;
  }

  TGF_Release_Signet(&env->Char_Signet);
  TGF_Release_Signet_List(&env->Color_Signet_List, nullptr);
  PS_Release_Environment(&env);
  VM_Destroy_Zone(&zone);
  if (status != PS_EPS_OK && status != PS_EPS_NO_MEMORY) PS_Printf("Returning Converter status of %d\n", status);
  return status;
}
