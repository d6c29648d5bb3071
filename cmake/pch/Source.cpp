// The source the shared precompiled headers are built with (cmake/Pch.cmake).
