// Edits of a date and of a number that the module's filter panels use outside any data set:
// TDateEdit ("dd/mm/yyyy", empty allowed) and TCurrencyEdit (a number typed with the pt-BR
// decimal comma, shown with its display format when the edit does not have the focus).
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Export.h"
#include "platform/ui/StdCtrls.h"

// A date edit: the mask "99/99/9999"; Date() is 0 while the edit is empty; SetDate(0)
// empties it. A text that is no date ("31/02/2026", "12/05/____") is refused as a data-aware
// edit refuses a bad value: leaving the edit raises EConvertError ("'31/02/2026' não é uma data
// válida", which the application's handler shows) and the focus stays; Date() raises it too, so
// that an action run without leaving the edit (a tool-bar button, a shortcut) never reads it as
// another date.
class ORLEX_PLATFORM_API TDateEdit : public TCustomMaskEdit {
    ORLEX_CLASS(TDateEdit)
public:
    explicit TDateEdit(TComponent *owner);
    TDateTime Date() const;
    void SetDate(TDateTime date);
    // True when nothing but the mask is shown.
    bool IsEmpty() const;
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void DoExit() override;
};

// A number edit: only digits, one decimal comma (with DecimalPlaces above 0) and a leading
// minus (with MinValue below 0) may be typed; leaving it keeps the value within MinValue and
// MaxValue (when MaxValue is above MinValue) and shows it with DisplayFormat (FormatFloat;
// empty: the value with DecimalPlaces decimals). Value() is 0 while it is empty.
class ORLEX_PLATFORM_API TCurrencyEdit : public TCustomLineEdit {
    ORLEX_CLASS(TCurrencyEdit)
public:
    explicit TCurrencyEdit(TComponent *owner);
    double Value() const;
    void SetValue(double value);
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(value); }
    int DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int places);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &format);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    bool SetProperty(const QString &name, const QVariant &value,
                     orlex::ui::TLoadContext *ctx) override;

protected:
    void DoEnter() override;
    void DoExit() override;
    void DoKeyPress(QChar &key) override;

private:
    QString Shown(double value, bool editing) const;
    double FValue = 0;
    int FDecimalPlaces = 2;
    QString FDisplayFormat;
    double FMinValue = 0, FMaxValue = 0;
    bool FEditing = false;
};
