// The refusals of a port shape: what the geometry cannot take, named by the
// key at fault. The reader of the named motor file puts the segment, the line
// and the value in front of the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/port_shape.h"

namespace tervol {

struct port_shape_fault {
  std::string_view key;  // the `[[segmento]]` key at fault, as written in the named file
  std::string reason;    // why, in Portuguese: "deve ser maior que zero"
};

// The first fault of the shape, in the order of its keys, or none: a shape
// that reaches beyond the outer diameter (the slots of "fenda_c" and "d" are
// cut through it, but must begin inside it), a count below its minimum, a
// width or length not above zero, inverted fins that reach the axis (they
// would close the port), a polygon with fewer than three points or that
// crosses or touches itself, a rod not inside its tube or a support not
// inside its rod.
std::optional<port_shape_fault> check_port_shape(const port_shape& shape);

}  // namespace tervol
