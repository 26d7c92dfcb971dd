/*
 * Keeps a list of form class names with their factories, so that a form can be created from its
 * name at run time.
 */
#include "platform/ui/FormClasses.h"

#include "platform/rtl/SysUtils.h"

#include <utility>
#include <vector>

namespace orlex::ui {

namespace {

struct TFormClass {
    QString Name;
    TFormClassFactory Factory;
};

std::vector<TFormClass> &Classes()
{
    // Created on first use, so static initialisers elsewhere can register safely in any order.
    static std::vector<TFormClass> classes;
    return classes;
}

// Ignores case. The pointer is good only until the next registration, which may move the vector's
// elements.
TFormClass *Find(const QString &className)
{
    for (TFormClass &c : Classes())
        if (c.Name.compare(className, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

void RegisterFormClass(const QString &className, TFormClassFactory factory)
{
    // Registering a known name replaces its factory but keeps the first spelling and position.
    if (TFormClass *known = Find(className))
        known->Factory = std::move(factory);
    else
        Classes().push_back({className, std::move(factory)});
}

QStringList RegisteredFormClasses()
{
    QStringList names;
    for (const TFormClass &c : Classes())
        names.append(c.Name);
    return names;
}

bool IsFormClassRegistered(const QString &className)
{
    return Find(className) != nullptr;
}

TForm *CreateRegisteredForm(const QString &className, TComponent *owner)
{
    const TFormClass *c = Find(className);
    if (!c)
        throw Exception(QStringLiteral("Form class %1 is not registered").arg(className));
    return c->Factory(owner);
}

} // namespace orlex::ui
