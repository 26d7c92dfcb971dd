// The export mark of the platform library, liborlex_platform.so. The library is compiled with
// hidden visibility: only what carries ORLEX_PLATFORM_API can be reached from outside it (the
// host, the module, the suite library, tests and tools). Mark every class defined at namespace
// scope, every free function and every extern variable a header declares:
//     class ORLEX_PLATFORM_API TEdit : public TCustomEdit { ... };
//     ORLEX_PLATFORM_API QString IntToStr(long long value);
//     extern ORLEX_PLATFORM_API TFormatSettings &FormatSettings;
// A marked class exports its members, its vtable and its type information; a class with
// virtual functions defines one of them outside the header (its key function), so that its
// type information and vtable exist once, in the library. Templates and inline functions stay
// in headers and need no mark. tools/mark-exports adds the marks to headers mechanically.
#pragma once

#define ORLEX_PLATFORM_API __attribute__((visibility("default")))
