// The precompiled headers' own target compiles this file only.
