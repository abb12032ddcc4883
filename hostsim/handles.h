// Counts the process's own open handles. GetProcessHandleCount is a stub under Wine, so every
// handle value the table can hold is probed instead; this touches only this process's table.
#pragma once

int CountOwnHandles();
