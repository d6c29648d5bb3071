// Tests of code that runs on a GLib main context (the engine's watches and bus transport).
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace testsupport {

// Runs a main context (null: the default one) on this thread until done() or the time is up.
// A tick source wakes the context, so that done() is asked again even when nothing arrives.
inline bool PumpContextUntil(GMainContext* context, const std::function<bool()>& done,
                             std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        GSource* tick = g_timeout_source_new(20);
        g_source_set_callback(
            tick, +[](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    return true;
}

} // namespace testsupport
