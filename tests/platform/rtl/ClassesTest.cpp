#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
struct Probe : TComponent {
    Probe(TComponent *owner, QString name, QStringList *log) : TComponent(owner), log(log)
    {
        SetName(name);
    }
    ~Probe() override { log->append(Name()); }
    void Notification(TComponent *c, TOperation op) override
    {
        if (op == TOperation::opRemove && c != this)
            log->append(Name() + "<-" + c->Name());
    }
    QStringList *log;
};
} // namespace

TEST(TComponent, OwnerFreesOwnedInReverseCreationOrder)
{
    QStringList log;
    auto *form = new Probe(nullptr, "Form", &log);
    new Probe(form, "A", &log);
    auto *b = new Probe(form, "B", &log);
    new Probe(b, "B1", &log);
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent("b"), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    delete form;
    // Each object logs in its own destructor, before its base frees what it owns.
    EXPECT_EQ(log.join(','), "Form,B,B1,A");
}

TEST(TComponent, NamesAreUniqueWithinOwnerAndFreeNotificationFires)
{
    QStringList log;
    Probe owner(nullptr, "Owner", &log);
    auto *a = new Probe(&owner, "A", &log);
    EXPECT_THROW(new Probe(&owner, "a", &log), Exception);
    auto *watcher = new Probe(nullptr, "W", &log);
    watcher->FreeNotification(a);
    delete a;
    EXPECT_TRUE(log.contains("W<-A"));
    delete watcher;
}
