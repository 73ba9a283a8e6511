#pragma once
// The program's own vector art: the four built-in pictures of the autorun list and the logo.

#include "core/vector_picture.h"

namespace vornetta {

VectorPicture BlankPagePicture();     // 16 x 16: a sheet with a folded corner
VectorPicture RegistryPicture();      // 32 x 32: a stack of blue cubes
VectorPicture ClockPicture();         // 16 x 16
VectorPicture GearsPicture();         // 16 x 16
VectorPicture LogoPicture();          // 112 x 50: the maker's mark and the product name

}  // namespace vornetta
