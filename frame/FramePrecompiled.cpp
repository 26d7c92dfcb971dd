// The unit that makes frame/FramePrecompiled.h precompiled (cmake/Orlex.cmake).
