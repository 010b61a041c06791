#pragma once
// SIGINT and SIGTERM (Ctrl+C in a terminal, a session logging out, a system shutting down) end the
// window's loop at once and in order: the quit step runs and saves; nobody is there to answer the
// game's "quit?" question. SDL's own handlers would turn them into SDL_QUIT, which the game cannot
// tell from a click on the window's close button, so the window installs these instead.
//
// Installed once per process, before SDL's video starts (Window::Init does it).
void InstallTerminationSignalHandlers();
// True once SIGINT or SIGTERM arrived (or RequestTermination was called).
bool TerminationRequested();
// What the handlers do: for tests, and for code that must end the loop the same way.
void RequestTermination();
// Forgets an earlier request (tests).
void ClearTerminationRequest();
