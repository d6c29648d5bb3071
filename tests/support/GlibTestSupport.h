// Tests of code that runs on a GLib main context (the engine's watches and bus transport).
#pragma once

#include "support/Waits.h"

#include <glib.h>

namespace testsupport {

// A main context (null: the default one) that the test's thread runs while it waits
// (WaitFor(GlibLoop{context}, cond)). A tick source wakes the context, so that the condition
// is checked again even when nothing arrives.
struct GlibLoop {
    GMainContext* context = nullptr;
    void Turn() {
        GSource* tick = g_timeout_source_new(20);
        g_source_set_callback(
            tick, +[](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
};

} // namespace testsupport
