// The progress of a run on the terminal: one line on stderr with the step, the
// time and how much of the web has burned (or the depressurisation phase),
// rewritten in place at most ten times a second and erased at the end of the
// march. Shown only when stderr is a terminal; never on stdout or in a file.
#pragma once

#include <chrono>
#include <string>

#include "grain/grain.h"
#include "model/step.h"

namespace tervol {

// The text of the progress line. `burned_share` is the burned part of the web
// (0 to 1); a negative one stands for the depressurisation phase.
std::string progress_text(const step_record& step, double burned_share);

class progress_meter : public step_sink {
 public:
  explicit progress_meter(bool shown);
  void put_step(const step_record& step, const grain_state& grain) override;
  // Takes the line away; called when the march ends.
  void finish();

 private:
  bool shown_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tervol
