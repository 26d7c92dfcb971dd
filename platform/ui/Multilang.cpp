/*
 * Puts a form's texts into the active language. A TMultiLang holds a list of texts, one per
 * language, for a component and property of its owner, and writes them through the component's
 * SetProperty. A dispatcher holds the active language and has its linked clients apply their texts
 * when it is set; a client without one takes the oldest living dispatcher once loaded. Both sides
 * unlink in their destructors, so neither keeps a pointer to a destroyed partner.
 */
#include "platform/ui/Multilang.h"

#include "platform/ui/FormLoader.h"
#include "platform/ui/Forms.h"

#include <algorithm>

using namespace orlex::ui;

namespace {

std::vector<TMultiLangDispatcher *> &Dispatchers()
{
    static std::vector<TMultiLangDispatcher *> list;
    return list;
}

} // namespace

// ---- TMultiLangDispatcher

TMultiLangDispatcher::TMultiLangDispatcher(TComponent *owner)
    : TComponent(owner), FLanguages{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                    QStringLiteral("English")}
{
    Dispatchers().push_back(this);
}

TMultiLangDispatcher::~TMultiLangDispatcher()
{
    auto &list = Dispatchers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Cleared directly, since SetDispatcher would erase from FClients during this loop. The
    // clients keep the texts they show.
    for (TMultiLang *c : FClients)
        c->FDispatcher = nullptr;
}

TMultiLangDispatcher *TMultiLangDispatcher::Default()
{
    auto &list = Dispatchers();
    return list.empty() ? nullptr : list.front();
}

void TMultiLangDispatcher::SetActiveLanguage(int language)
{
    FActiveLanguage = language;
    // A copy, so that a client linked or unlinked while texts are applied does not break the loop.
    const auto clients = FClients;
    for (TMultiLang *c : clients)
        c->Apply();
}

bool TMultiLangDispatcher::SetProperty(const QString &name, const QVariant &value, TLoadContext *)
{
    if (Is(name, "ActiveLanguage"))
        SetActiveLanguage(ToInt(value));
    else if (Is(name, "Languages"))
        SetLanguages(ToLines(value));
    else
        return false;
    return true;
}

// ---- TMultiLang

TMultiLang::TMultiLang(TComponent *owner) : TComponent(owner) {}

TMultiLang::~TMultiLang()
{
    SetDispatcher(nullptr);
}

void TMultiLang::SetDispatcher(TMultiLangDispatcher *dispatcher)
{
    if (dispatcher == FDispatcher)
        return;
    if (FDispatcher) {
        auto &list = FDispatcher->FClients;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FDispatcher = dispatcher;
    if (dispatcher) {
        dispatcher->FClients.push_back(this);
        Apply();
    }
}

int TMultiLang::ActiveLanguage() const
{
    return FDispatcher ? FDispatcher->ActiveLanguage() : 1;
}

void TMultiLang::AddTexts(const QString &component, const QString &property,
                          const QStringList &texts)
{
    for (TEntry &e : FEntries)
        if (e.Component.compare(component, Qt::CaseInsensitive) == 0 &&
            e.Property.compare(property, Qt::CaseInsensitive) == 0) {
            e.Texts = texts;
            return;
        }
    FEntries.push_back({component, property, texts});
}

// Languages count from 1: of "Salvar|Guardar|Save", 3 gives "Save". A missing or empty text, or a
// number out of range, falls back to the first text; an unknown pair gives an empty string.
QString TMultiLang::GetText(const QString &component, const QString &property, int language) const
{
    for (const TEntry &e : FEntries)
        if (e.Component.compare(component, Qt::CaseInsensitive) == 0 &&
            e.Property.compare(property, Qt::CaseInsensitive) == 0) {
            const QString text = e.Texts.value(language - 1);
            return text.isEmpty() ? e.Texts.value(0) : text;
        }
    return QString();
}

void TMultiLang::Apply()
{
    TComponent *form = Owner();
    if (!form)
        return;
    const int language = ActiveLanguage();
    for (const TEntry &e : FEntries) {
        TComponent *target =
            (e.Component.compare(QLatin1String("Self"), Qt::CaseInsensitive) == 0 ||
             e.Component.compare(form->Name(), Qt::CaseInsensitive) == 0)
                ? form
                : form->FindComponent(e.Component);
        auto *s = dynamic_cast<TStreamable *>(target);
        if (!s)
            continue; // a component the form no longer has
        QString text = GetText(e.Component, e.Property, language);
        // Translations has one entry per line, so a line break inside a text is written as a
        // backslash and an n.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        s->SetProperty(e.Property, text, nullptr);
    }
}

bool TMultiLang::SetProperty(const QString &name, const QVariant &value, TLoadContext *)
{
    if (!Is(name, "Translations"))
        return false;
    for (const QString &line : ToLines(value)) {
        const int eq = line.indexOf(u'=');
        // Searched backwards from the equals sign, so dots in the texts do not count:
        // "Btn.Hint=Sair.|Exit." splits into Btn, Hint and two texts.
        const int dot = line.lastIndexOf(u'.', eq);
        if (eq < 0 || dot < 0)
            throw Exception(QStringLiteral("'%1' is not Component.Property=texts").arg(line));
        AddTexts(line.left(dot).trimmed(), line.mid(dot + 1, eq - dot - 1).trimmed(),
                 line.mid(eq + 1).split(u'|'));
    }
    return true;
}

void TMultiLang::Loaded()
{
    // When no dispatcher exists, SetDispatcher returns at once and the form keeps the texts it was
    // loaded with; otherwise both branches end in Apply.
    if (!FDispatcher)
        SetDispatcher(TMultiLangDispatcher::Default());
    else
        Apply();
}
