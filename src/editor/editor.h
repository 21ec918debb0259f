// The level editor.
#pragma once

// The run-state loop, when RunState is 2. Sets RunState to 0 first; returns on Esc.
void RunEditor();
