// The export mark of the suite library, liborlex_suite.so (the suite's schema, routines and
// users, shared by the host, the tools and the tests). It is compiled with hidden visibility,
// as the platform library is: what is used outside it carries ORLEX_SUITE_API, as
// platform/rtl/Export.h describes for ORLEX_PLATFORM_API.
#pragma once

#define ORLEX_SUITE_API __attribute__((visibility("default")))
