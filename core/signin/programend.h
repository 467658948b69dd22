#pragma once

#include <functional>

// How the sign-in tells the program to end (a lock-out, an upgrade started, a failed start of
// a compulsory upgrade). The request is remembered, so the start sequence, which runs the
// sign-in before the application's event loop, ends the program too.
namespace programend {

using Handler = std::function<void()>;

void request();
bool requested();
void clearRequest();
// Replaces what request() does besides remembering it (by default: quit the event loop);
// answers the handler it replaces. Tests record the request instead.
Handler setHandler(Handler handler);

} // namespace programend
