// A place for a debugger to stop at when a text conversion fails: it throws and catches at
// once, so a debugger that halts on thrown exceptions halts here, and execution goes on.
#pragma once

namespace velto::ruk::gen {

void force_break();

}  // namespace velto::ruk::gen
