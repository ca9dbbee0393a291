/*
 * Logs an exception that escapes a sequence and swallows it, so the coroutine runs on to its final
 * suspend point instead of throwing into whoever resumed it.
 */
#include "platform/engine/Coroutine.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace dl {

void Task::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Write(std::string("sequence ended by an exception: ") + e.what());
  } catch (...) {
    Log::Write("sequence ended by an unknown exception");
  }
}

}  // namespace dl
