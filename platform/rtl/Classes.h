// The object roots of the runtime library: TObject with its class name, TComponent with its
// owner, name, tag and the components it owns (in creation order, freed with it), and the
// notify-event type that every handler of the module has.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Declares ClassName() of a class as its C++ name, as the module's code compares them.
#define ORLEX_CLASS(Name)                                                                          \
public:                                                                                            \
    static QString StaticClassName()                                                               \
    {                                                                                              \
        return QStringLiteral(#Name);                                                              \
    }                                                                                              \
    QString ClassName() const override                                                             \
    {                                                                                              \
        return QStringLiteral(#Name);                                                              \
    }                                                                                              \
                                                                                                   \
private:

class TObject {
public:
    virtual ~TObject() = default;
    static QString StaticClassName() { return QStringLiteral("TObject"); }
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
    // True when this object's class is the named class or derives from it (by ClassName()
    // of the chain is not known in C++: use dynamic_cast where the type is at hand).
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum class TOperation { opInsert, opRemove };

class TComponent : public TObject {
    ORLEX_CLASS(TComponent)
public:
    explicit TComponent(TComponent *owner = nullptr);
    // Frees the owned components, last created first, then leaves the owner's list.
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    QString Name() const { return FName; }
    void SetName(const QString &name);
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int index) const { return FComponents.at(size_t(index)); }
    int ComponentIndex() const;
    // Case-insensitive, among the directly owned components.
    TComponent *FindComponent(const QString &name) const;

    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    // Asks to be told (Notification with opRemove) when the other component is freed.
    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);

    bool Destroying() const { return FDestroying; }

protected:
    // Called on the owner when a component joins or leaves it, and on every component that
    // asked for a free notification when the other is freed.
    virtual void Notification(TComponent *component, TOperation operation);

private:
    TComponent *FOwner = nullptr;
    QString FName;
    intptr_t FTag = 0;
    bool FDestroying = false;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
};
