// The curve intro.
#pragma once

// The run-state loop, when RunState is 1. Sets RunState to 2 at its end.
void RunIntro();
