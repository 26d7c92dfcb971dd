// The layout reader: reads Qt Designer .ui files into a form, creating our components by class
// name, setting their properties, binding their events to the form's handlers by name, and
// merging a descendant's layout into the components its bases' layouts already made.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QStringList>

#include <functional>
#include <initializer_list>

class TForm;

namespace orlex::ui {

using TComponentFactory = std::function<TComponent *(TComponent *owner)>;

// Makes a class known to layouts by its name (the platform's classes are known already).
ORLEX_PLATFORM_API void RegisterComponentClass(const QString &className, TComponentFactory factory);
template <class T> void RegisterComponentClass()
{
    RegisterComponentClass(T::StaticClassName(), [](TComponent *owner) { return new T(owner); });
}
ORLEX_PLATFORM_API bool IsComponentClassRegistered(const QString &className);

// What a component may ask while its layout properties are read.
class ORLEX_PLATFORM_API TLoadContext {
public:
    explicit TLoadContext(TForm *form) : FForm(form) {}
    TForm *Form() const { return FForm; }
    // "Name" among the form's components, or "F_Other.Name" on another open form, or the form
    // itself by its own name; nullptr when none.
    TComponent *Find(const QString &name) const;
    // The same, but an error naming the property when missing.
    TComponent *Require(const QString &name, const QString &property) const;
    // Runs once every component of the layouts exists (references to later components).
    void Defer(std::function<void()> action) { FDeferred.push_back(std::move(action)); }
    void RunDeferred();
    QString Where; // "TF_X.ui: B_Sair" for messages

private:
    TForm *FForm;
    std::vector<std::function<void()>> FDeferred;
};

// Reads one layout (the text of a .ui file) into form; source names it in error messages.
ORLEX_PLATFORM_API void ReadLayout(TForm *form, const QByteArray &xml, const QString &source,
                                   TLoadContext &ctx);

// Value conversions for layout properties; each throws Exception with ctx->Where on a bad value.
ORLEX_PLATFORM_API QString ToText(const QVariant &value);
ORLEX_PLATFORM_API int ToInt(const QVariant &value);
ORLEX_PLATFORM_API bool ToBool(const QVariant &value);
// The index of text among names (case-insensitive), or an exception.
ORLEX_PLATFORM_API int ToEnum(const QVariant &value, std::initializer_list<const char *> names);
ORLEX_PLATFORM_API QStringList ToLines(const QVariant &value);

} // namespace orlex::ui
