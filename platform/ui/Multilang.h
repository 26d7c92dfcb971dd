// The multilingual texts of screens: TMultiLangDispatcher holds the languages (1 Portuguese,
// 2 Spanish, 3 English) and the active one; each form's TMultiLang component (siLang_...) holds,
// per component property, its text in every language, and re-texts the form when the
// dispatcher's language changes.
#pragma once

#include "platform/rtl/Export.h"
#include "platform/ui/Controls.h"

#include <QStringList>

#include <vector>

class TMultiLang;

class ORLEX_PLATFORM_API TMultiLangDispatcher : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TMultiLangDispatcher)
public:
    explicit TMultiLangDispatcher(TComponent *owner);
    ~TMultiLangDispatcher() override;

    // The dispatcher that multilingual components without one of their own follow: the
    // oldest one still alive (the data module's).
    static TMultiLangDispatcher *Default();

    QStringList Languages() const { return FLanguages; }
    void SetLanguages(const QStringList &languages) { FLanguages = languages; }
    int ActiveLanguage() const { return FActiveLanguage; }
    // 1-based; every component bound to the dispatcher takes the language's texts at once.
    void SetActiveLanguage(int language);

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &, const orlex::ui::THandlerRef &) override { return false; }
    void SetParentComponent(TComponent *) override {}

private:
    friend class TMultiLang;
    QStringList FLanguages;
    int FActiveLanguage = 1;
    std::vector<TMultiLang *> FClients;
};

// The texts of one form per language. In a layout, the property Translations is a list of
// lines "Component.Property=Português|Español|English" ("Self" names the form; "\n" in a
// text is a line break, for Items). A descendant's lines add to and override its base's.
class ORLEX_PLATFORM_API TMultiLang : public TComponent, public orlex::ui::TStreamable {
    ORLEX_CLASS(TMultiLang)
public:
    explicit TMultiLang(TComponent *owner);
    ~TMultiLang() override;

    TMultiLangDispatcher *Dispatcher() const { return FDispatcher; }
    void SetDispatcher(TMultiLangDispatcher *dispatcher);
    int ActiveLanguage() const;

    // texts[0] is language 1; a missing or empty text falls back to language 1.
    void AddTexts(const QString &component, const QString &property, const QStringList &texts);
    // The text of component.property in language; empty when not listed.
    QString GetText(const QString &component, const QString &property, int language) const;
    // Sets every listed property of the form to its text in the active language.
    void Apply();

    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;
    bool BindEvent(const QString &, const orlex::ui::THandlerRef &) override { return false; }
    void SetParentComponent(TComponent *) override {}
    void Loaded() override;

private:
    friend class TMultiLangDispatcher;
    struct TEntry {
        QString Component;
        QString Property;
        QStringList Texts;
    };
    std::vector<TEntry> FEntries;
    TMultiLangDispatcher *FDispatcher = nullptr;
};
