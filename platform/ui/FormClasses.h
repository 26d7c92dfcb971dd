// The form classes known by name: each library of screens registers its classes, and a form
// of a registered class can be made from its name alone.
#pragma once

#include "platform/rtl/Export.h"

#include <QString>
#include <QStringList>

#include <functional>

class TComponent;
class TForm;

namespace orlex::ui {

using TFormClassFactory = std::function<TForm *(TComponent *owner)>;

// Makes the class known by its name; a name registered again takes the new factory and keeps
// its place.
ORLEX_PLATFORM_API void RegisterFormClass(const QString &className, TFormClassFactory factory);
template <class T> void RegisterFormClass()
{
    RegisterFormClass(T::StaticClassName(), [](TComponent *owner) { return T::Create(owner); });
}
// The registered names, in the order of their first registration.
ORLEX_PLATFORM_API QStringList RegisteredFormClasses();
ORLEX_PLATFORM_API bool IsFormClassRegistered(const QString &className);
// A new form of the class (its layouts read, its OnCreate run), owned by owner; an Exception
// naming the class when it is not registered.
ORLEX_PLATFORM_API TForm *CreateRegisteredForm(const QString &className, TComponent *owner);

} // namespace orlex::ui
