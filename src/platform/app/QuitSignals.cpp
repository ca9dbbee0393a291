/*
 * The handler only sets a flag, which is never cleared, and Requested() reads it: a store to a
 * volatile sig_atomic_t is allowed whenever a signal arrives.
 */
#include "platform/app/QuitSignals.h"

#include <signal.h>

namespace dl {
namespace {

volatile sig_atomic_t g_requested = 0;

void OnSignal(int) {
  g_requested = 1;
}

}  // namespace

void QuitSignals::Install() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one kills
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

bool QuitSignals::Requested() {
  return g_requested != 0;
}

}  // namespace dl
