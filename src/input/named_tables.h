// The readers of the named motor file: the whole file, and one reader for
// each of its tables, which reads the table's keys by the vocabulary's rows
// and refuses what its values cannot be together.
#pragma once

#include <string>
#include <string_view>

#include "input/named_reading.h"
#include "input/named_tree.h"
#include "model/motor.h"

namespace tervol {

// The motor of the named file `text` (named `file` in the refusals): the top
// level and its title, then each table. `plausible`: refuse the values no
// motor can have as they are read (check_throat_fits). Throws run_error.
motor_description read_named_tables(std::string_view text, const std::string& file, bool plausible);

// [propelente] and its [[propelente.faixa]].
void read_propellant(named_reading& reading, const named_node& table);
// The [segmento.propelente] table of the `segment`-th segment (from 0), the
// keys of [propelente] for that segment's own propellant.
void read_segment_propellant(named_reading& reading, const named_node& table, std::size_t segment);
// [grao], one of the ten original grain types.
void read_grain(named_reading& reading, const named_node& table);
// [[segmento]], the stack.
void read_segments(named_reading& reading, const named_node& list);
// [camara], the case.
void read_chamber(named_reading& reading, const named_node& table);
// [bocal], the nozzle.
void read_nozzle(named_reading& reading, const named_node& table);
// [simulacao], the march and the pressure search.
void read_simulation(named_reading& reading, const named_node& table);
// [limites], the limits of the design checks.
void read_limits(named_reading& reading, const named_node& table);

}  // namespace tervol
