// The form classes of the frame: the error window, the base forms, the search, filter and report
// dialogs, registered by name (platform/ui/FormClasses.h).
#pragma once

namespace orlex::frame {

// Registers every form class of this library; running it again changes nothing.
void RegisterFrameFormClasses();

} // namespace orlex::frame
