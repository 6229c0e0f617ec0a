// The progress of a run on the terminal: one line on stderr with the step, the
// time and how much of the web has burned (or the depressurisation phase),
// rewritten in place at most ten times a second and erased at the end of the
// march. Shown only when stderr is a terminal; never on stdout or in a file.
#pragma once

#include <chrono>
#include <string>

#include "grain/grain.h"
#include "model/run_parameters.h"
#include "model/step.h"

namespace tervol {

// The text of the progress line. `burned_share` is the burned part of the web
// (0 to 1); a negative one stands for the depressurisation phase.
std::string progress_text(const step_record& step, double burned_share);

class progress_meter : public step_sink {
 public:
  // `grain` as grain_setup left it; it is read again at every step.
  progress_meter(const grain_state& grain, const run_parameters& params, bool shown);
  void put_step(const step_record& step) override;
  // Takes the line away; called when the march ends.
  void finish();

 private:
  double burned_share(const step_record& step) const;

  const grain_state& grain_;
  grain_kind grain_kind_;
  double web_ = 0;  // burned distance at which the grain has burned through, m
  bool shown_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tervol
