/*
 * Criteria rows typed in a grid become SQL lines with named parameters. Filtro copies the list's
 * SQL, shows the dialog, cuts the old WHERE block and ordering off the copy, and lets
 * MontaCriterios append the new block. A trial query runs that text first; then the list itself
 * gets it, with the ordering put back, and a failure there restores the earlier SQL and values.
 * Parameter values must be read before the SQL text changes, since they are put back by position
 * afterwards.
 */
#include "frame/C_FiltroGlobal2.h"

#include "frame/U_ClausulasSQL.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_FiltroGlobal2, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(DBCtrlGrid1ColEnter), ORLEX_HANDLER(DBCtrlGrid1CellClick))

namespace orlex::frame {

// The name is trimmed because the row's column is blank-padded, then compared exactly, case
// included. An unknown name leaves r untouched, so the caller has to supply its own default.
bool OperadorCriterio(const QString &operador, TOperadorCriterio &r)
{
    struct TLinha {
        const char *Nome, *Sql;
        int Valores;
        const char *Antes, *Depois;
    };
    // Antes and Depois wrap the typed value, not the SQL: CONTENDO with "abc" gives LIKE and the
    // value "%abc%".
    static const TLinha linhas[] = {
        {"IGUAL", "=", 1, "", ""},         {"DIFERENTE", "<>", 1, "", ""},
        {"MAIOR", ">", 1, "", ""},         {"MAIOR IGUAL", ">=", 1, "", ""},
        {"MENOR", "<", 1, "", ""},         {"MENOR IGUAL", "<=", 1, "", ""},
        {"INICIADO", "LIKE", 1, "", "%"},  {"FINALIZADO", "LIKE", 1, "%", ""},
        {"CONTENDO", "LIKE", 1, "%", "%"}, {"ENTRE", "BETWEEN", 2, "", ""},
        {"DENTRO", "IN", -1, "", ""},      {"NULO", "IS NULL", 0, "", ""},
    };
    for (const TLinha &l : linhas)
        if (operador.trimmed() == QLatin1String(l.Nome)) {
            r = {QLatin1String(l.Sql), l.Valores, QLatin1String(l.Antes), QLatin1String(l.Depois)};
            return true;
        }
    return false;
}

void PreparaCriterios(TQuery *query, TUpdateSQL *atualiza)
{
    query->SetDatabaseName(QStringLiteral("Data_Base"));
    query->SetCachedUpdates(true);
    // The rpad widths size the text columns: "OU" fills the 2 of the connector and "MAIOR IGUAL",
    // 11 characters, fits the 15 of the operator.
    query->SQL()->SetText(QStringLiteral("select rpad(' ', 2) conector,\n"
                                         "       rpad(' ', 30) campo,\n"
                                         "       rpad(' ', 15) operador,\n"
                                         "       rpad(' ', 40) valor1,\n"
                                         "       rpad(' ', 40) valor2\n"
                                         "  from dual\n"
                                         " where 1 = 0"));
    atualiza->ModifySQL()->SetText(QStringLiteral("/* inserido para permitir alterar */"));
    atualiza->InsertSQL()->SetText(QStringLiteral("/* inserido para permitir inserir */"));
    atualiza->DeleteSQL()->SetText(QStringLiteral("/* inserido para permitir excluir */"));
    query->SetUpdateObject(atualiza);
}

} // namespace orlex::frame

// The form owns the query, update object and data source it creates here, so they are freed with
// it. The events keep the value columns in step with the current row's operator.
TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent *owner) : TForm(owner)
{
    Q_Criterio = new TQuery(this);
    Q_Criterio->SetName(QStringLiteral("Q_Criterio"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->SetName(QStringLiteral("Upd_Criterio"));
    orlex::frame::PreparaCriterios(Q_Criterio, Upd_Criterio);
    Q_Criterio->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
        d->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("IGUAL"));
        // A field already chosen is kept; only a blank one takes CampoDefault, which Filtro sets
        // before the dialog is shown.
        if (d->FieldByName(QStringLiteral("CAMPO"))->AsString().trimmed().isEmpty())
            d->FieldByName(QStringLiteral("CAMPO"))->SetAsString(CampoDefault);
    };
    // The handler is attached after each opening because the query's fields exist only once it is
    // open.
    Q_Criterio->AfterOpen = [this](TDataSet *d) {
        // Choosing NULO clears both values, any operator but ENTRE the second.
        d->FieldByName(QStringLiteral("OPERADOR"))->OnChange = [this](TField *f) {
            const QString operador = f->AsString().trimmed();
            if (operador == QLatin1String("NULO"))
                Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->Clear();
            if (operador != QLatin1String("ENTRE"))
                Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->Clear();
            AjustaValores();
        };
    };
    Q_Criterio->AfterScroll = [this](TDataSet *) { AjustaValores(); };
    DS_Criterio = new TDataSource(this);
    DS_Criterio->SetName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio);
    QryTeste = new TQuery(this);
    QryTeste->SetName(QStringLiteral("QryTeste"));
    QryTeste->SetDatabaseName(QStringLiteral("Data_Base"));
}

void TF_FiltroGlobal2::AjustaValores()
{
    // The query's events can arrive while there is no grid or no open row set, and then there is
    // no operator to read.
    if (!DBCtrlGrid1 || !Q_Criterio->Active())
        return;
    const QString operador =
        Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString().trimmed();
    if (TColumn *valor1 = DBCtrlGrid1->ColumnByField(QStringLiteral("VALOR1")))
        valor1->SetReadOnly(operador == QLatin1String("NULO"));
    if (TColumn *valor2 = DBCtrlGrid1->ColumnByField(QStringLiteral("VALOR2")))
        valor2->SetReadOnly(operador != QLatin1String("ENTRE"));
}

void TF_FiltroGlobal2::DBCtrlGrid1ColEnter(TObject *)
{
    AjustaValores();
}

void TF_FiltroGlobal2::DBCtrlGrid1CellClick(TColumn *)
{
    AjustaValores();
}

void TF_FiltroGlobal2::B_OKClick(TObject *)
{
    // A row still being typed is posted first, so that MontaCriterios, which walks the rows, finds
    // its values in place.
    if (Q_Criterio->State() == dsEdit || Q_Criterio->State() == dsInsert)
        Q_Criterio->Post();
    SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

// Walks the rows in order and appends one SQL line per row, pairing nomes[i] with valores[i]. An
// invalid date stops it midway with sql partly filled, which does no harm to the list because
// Filtro passes a copy.
bool TF_FiltroGlobal2::MontaCriterios(TQuery *tabela, QStringList &sql, QStringList &nomes,
                                      QVariantList &valores)
{
    // Names already in the list's SQL are skipped, those of an earlier criterion included: if
    // CRITERIO_1 and CRITERIO_2 are there, the first new value becomes CRITERIO_3.
    QStringList ocupados;
    for (int i = 0; i < tabela->ParamCount(); ++i)
        ocupados.append(tabela->Params()->Items(i)->Name());
    int numero = 0;
    auto vincula = [&](TField *campo, const QString &texto, QString &erro) -> QString {
        QString nome;
        do
            nome = QStringLiteral("CRITERIO_") + QString::number(++numero);
        while (ocupados.contains(nome, Qt::CaseInsensitive));
        QVariant valor = texto;
        // Only date fields are converted. Other fields, and a name that FindField does not know (a
        // null campo), keep the value as text.
        if (dynamic_cast<TDateTimeField *>(campo)) {
            TDateTime data = 0;
            if (!TryStrToDate(texto, data)) {
                erro = texto;
                return QString();
            }
            valor = orlex::db::DateTimeToVariant(data);
        }
        nomes.append(nome);
        valores.append(valor);
        return u':' + nome;
    };
    bool primeira = true;
    for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
        const QString campoNome =
            Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString().trimmed();
        orlex::frame::TOperadorCriterio op;
        // An unknown or blank operator is taken as equality with one value.
        if (!orlex::frame::OperadorCriterio(
                Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString(), op))
            op = {QStringLiteral("="), 1, {}, {}};
        TField *campo = tabela->FindField(campoNome);
        const QString v1 = Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString().trimmed();
        const QString v2 = Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->AsString().trimmed();
        QString erro;
        QString valor;
        if (op.Valores == 1)
            valor = vincula(campo, op.Antes + v1 + op.Depois, erro);
        else if (op.Valores == 2)
            valor = vincula(campo, v1, erro) + QStringLiteral(" AND ") + vincula(campo, v2, erro);
        else if (op.Valores < 0) {
            // "10, 20" becomes "(:CRITERIO_1, :CRITERIO_2)" with the values "10" and "20"; each
            // element is trimmed and, on a date field, converted separately.
            QStringList lista;
            for (const QString &elemento : v1.split(u','))
                lista.append(vincula(campo, elemento.trimmed(), erro));
            valor = u'(' + lista.join(QStringLiteral(", ")) + u')';
        }
        if (!erro.isNull()) {
            MessageDlg(QStringLiteral("Data Inválida!\nFormato válido : DD/MM/AAAA"), mtError,
                       {mbOK}, 0);
            return false;
        }
        // The marker is written with the first row only, so that the next filtering can find and
        // replace the block. Without rows neither marker nor WHERE is added.
        if (primeira) {
            sql.append(orlex::frame::MarcaWhere);
            sql.append(QStringLiteral("WHERE "));
        }
        // The first row's connector is ignored, as it follows WHERE directly; on later rows
        // anything but "OU" counts as AND. No parentheses are added, so AND binds before OR.
        const QString conector =
            primeira ? QString()
            : Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString().trimmed() ==
                    QLatin1String("OU")
                ? QStringLiteral("OR")
                : QStringLiteral("AND");
        sql.append(conector + QStringLiteral("  ") + orlex::frame::CampoEntreAspas(campoNome) +
                   u' ' + op.Sql + (valor.isEmpty() ? QString() : u' ' + valor));
        primeira = false;
    }
    return true;
}

void TF_FiltroGlobal2::Filtro(TQuery *MTable)
{
    const QStringList campos = MTable->FieldNames();
    if (TColumn *campo = DBCtrlGrid1->ColumnByField(QStringLiteral("CAMPO")))
        campo->SetPickList(campos);
    CampoDefault = campos.value(0);
    // Taken by position while the SQL is still the old one; after an earlier filtering this
    // includes that criterion's values.
    ParametersValues.clear();
    for (int i = 0; i < MTable->ParamCount(); ++i)
        ParametersValues.append(MTable->Params()->Items(i)->Value());

    QStringList s;
    for (int i = 0; i < MTable->SQL()->Count(); ++i)
        s.append(MTable->SQL()->Get(i));
    QStringList r;
    // Opened only when closed, since reopening would drop the rows the caller has copied in.
    if (!Q_Criterio->Active())
        Q_Criterio->Open();
    Q_Criterio->First();
    OK = false;
    if (ShowModal() != mrOk) {
        ParametersValues.clear();
        return;
    }
    const qsizetype w = orlex::frame::UltimaLinhaCom(s, orlex::frame::MarcaWhere, 1);
    const qsizetype o = orlex::frame::UltimaLinhaCom(s, orlex::frame::MarcaOrderBy, 1);
    if (o >= 1) {
        r = s.mid(o);
        s.erase(s.begin() + o, s.end());
    }
    if (w >= 1 && w < s.size())
        s.erase(s.begin() + w, s.end());

    QStringList nomes;
    QVariantList valores;
    if (!MontaCriterios(MTable, s, nomes, valores)) {
        ParametersValues.clear();
        return;
    }
    // The order of the loops matters: the first may put an old criterion's value in a position
    // that now belongs to a new parameter, and the second overwrites it by name.
    auto vinculaTodos = [&](TQuery *q) {
        for (int i = 0; i < ParametersValues.size() && i < q->ParamCount(); ++i)
            q->Params()->Items(i)->SetValue(ParametersValues[i]);
        for (qsizetype i = 0; i < nomes.size(); ++i)
            q->ParamByName(nomes[i])->SetValue(valores[i]);
    };

    QryTeste->Close();
    // The condition needs WHERE when no row wrote one, otherwise AND. The ordering in r is not
    // part of the trial.
    QStringList teste = s;
    teste.append(Q_Criterio->IsEmpty() ? QStringLiteral("WHERE 1 = 0")
                                       : QStringLiteral("AND 1 = 0"));
    bool aceito = false;
    try {
        QryTeste->SQL()->SetText(teste.join(u'\n'));
        vinculaTodos(QryTeste);
        QryTeste->Open();
        aceito = QryTeste->Active();
    } catch (const Exception &) {
        // A criterion the database refuses is told below as the filter's own message.
    }
    QryTeste->Close();
    if (!aceito) {
        MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), mtError, {mbOK}, 0);
        ParametersValues.clear();
        return;
    }
    // The trial reads no row, so a value that the database cannot compare with its column (a
    // text that is no number) fails only here: refused as the trial refuses, the list as it was.
    const QString anterior = MTable->SQL()->Text();
    const bool aberta = MTable->Active();
    MTable->Close();
    MTable->SQL()->SetText((s + r).join(u'\n'));
    try {
        vinculaTodos(MTable);
        MTable->Open();
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &) {
        MTable->Close();
        // Setting the old text brings its own parameters back, so the saved values fit by position
        // again. The list is reopened only if it was open before.
        MTable->SQL()->SetText(anterior);
        for (int i = 0; i < ParametersValues.size() && i < MTable->ParamCount(); ++i)
            MTable->Params()->Items(i)->SetValue(ParametersValues[i]);
        ParametersValues.clear();
        if (aberta)
            MTable->Open();
        MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), mtError, {mbOK}, 0);
        return;
    }
    OK = true;
    ParametersValues.clear();
}
