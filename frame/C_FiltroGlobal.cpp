/*
 * Builds a criterion and an ordering for a list query and wraps them around the list's SQL. The
 * caller fills SQL_MAINTABLE, MemoWhere, CONDICAO_EXTRA and the chosen ordering, then calls
 * Filtro, which loads the field lists and either shows the window or runs B_OKClick at once. The
 * comparison, pattern, period and connector buttons append text to MemoWhere. B_OKClick turns the
 * literals into parameters, tries the query and leaves its outcome in ResultCommand and
 * ParametersValues, which the caller reads before destroying the dialog.
 */
#include "frame/C_FiltroGlobal.h"

#include "frame/U_ClausulasSQL.h"
#include "platform/db/engine/Access.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

#include <algorithm>

ORLEX_HANDLERS(TF_FiltroGlobal, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(SpeedButton2Click),
               ORLEX_HANDLER(ComparacaoClick), ORLEX_HANDLER(PadraoClick),
               ORLEX_HANDLER(PeriodoClick), ORLEX_HANDLER(ConectorClick),
               ORLEX_HANDLER(ListFieldWhereDblClick), ORLEX_HANDLER(B_adicionaClick),
               ORLEX_HANDLER(B_RemoveClick))

namespace orlex::frame {

QString FormataClassificacao(const QString &classificacao)
{
    // Comma text puts an entry with a space in quotes as a whole, which would make the direction
    // part of the column name. Moving the quote turns COD,"NOME desc" into COD,"NOME" desc.
    static const QRegularExpression desc(QStringLiteral("(\\s+desc)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString r = classificacao;
    r.replace(desc, QStringLiteral("\"\\1"));
    return r;
}

} // namespace orlex::frame

namespace {

const QString PrefixoParametro = QStringLiteral("FILTRO_");

QString EntreApostrofos(const QString &valor)
{
    QString v = valor;
    // Doubling the apostrophes keeps the value one literal: D'ARC becomes 'D''ARC'.
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

void ErroFiltro(const QString &motivo)
{
    MessageDlg(QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui "
                              "erros.\n") +
                   motivo,
               mtError, {mbOK}, 0);
    // Raises the silent EAbort, so the caller's remaining steps are skipped and a shown dialog
    // stays open for correction.
    Abort();
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(TComponent *owner) : TForm(owner)
{
    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("Data_Base"));
}

QString TF_FiltroGlobal::Filtro(TQuery *MainTable, bool Oculto)
{
    MTable = MainTable;
    ParametersValues.clear();
    for (int i = 0; i < MainTable->ParamCount(); ++i) {
        const TParam *p = MainTable->Params()->Items(i);
        ParametersValues.push_back({p->Value(), p->Name(), p->DataType()});
    }
    // Marks where the query's own parameters end; those of the criterion are added behind this
    // point.
    ParametrosDaLista = int(ParametersValues.size());
    ParametersCount = ParametrosDaLista;

    const QStringList campos = MainTable->FieldNames();
    ListFieldWhere->SetItems(campos);
    const QStringList escolhidos = ListFieldOrderSelect->Items();
    // A field already chosen, with or without a direction, is not offered again: NOME desc among
    // the chosen ones hides NOME.
    QStringList livres;
    for (const QString &campo : campos)
        if (!escolhidos.contains(campo) && !escolhidos.contains(campo + QStringLiteral(" desc")))
            livres.append(campo);
    ListFieldOrder->SetItems(livres);
    // Kept so that SpeedButton2 can bring back the criterion the dialog started with.
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        // A failing criterion leaves Filtro through EAbort, so a hidden filter does not return an
        // untested text.
        B_OKClick(this);
        return ResultCommand;
    }
    return ShowModal() == mrOk ? ResultCommand : MainTable->SQL()->Text();
}

// The criterion (its values lifted into parameters) and the extra condition, wrapped around
// the list's SQL; checked as a read-only query and tried with an always-false condition.
void TF_FiltroGlobal::B_OKClick(TObject *)
{
    // Drops the criterion parameters of an earlier OK; without this, a second try after an error
    // would add them twice.
    ParametersValues.resize(size_t(ParametrosDaLista));
    // The names of the query's own parameters are handed over as taken when the criterion's
    // literals receive theirs.
    QStringList ocupados;
    for (const TParametroFiltro &p : ParametersValues)
        ocupados.append(p.Nome);
    const orlex::frame::TCriterioParametrizado criterio = orlex::frame::LiteraisComoParametros(
        MemoWhere->Text().trimmed(), PrefixoParametro, ocupados);
    for (qsizetype i = 0; i < criterio.Nomes.size(); ++i)
        ParametersValues.push_back({criterio.Valores[i], criterio.Nomes[i], ftString});
    ParametersCount = int(ParametersValues.size());

    const QString memo = criterio.Texto.trimmed();
    const QString extra = CONDICAO_EXTRA.trimmed();
    QString condicao;
    if (!memo.isEmpty() && !extra.isEmpty())
        condicao = u'(' + memo + QStringLiteral(") AND (") + extra + u')';
    else if (!memo.isEmpty())
        condicao = u'(' + memo + u')';
    else if (!extra.isEmpty())
        condicao = u'(' + extra + u')';

    TStringList ordem;
    ordem.AddStrings(ListFieldOrderSelect->Items());
    QString ordenacao;
    if (ordem.Count() > 0)
        ordenacao = orlex::frame::FormataClassificacao(ordem.CommaText().trimmed());

    // As a subselect, the list's SQL keeps its own clauses, and the criterion refers to the
    // columns it delivers.
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    const QString blocoOrdem =
        ordenacao.isEmpty() ? QString()
                            : orlex::frame::MarcaOrderBy + QStringLiteral(" order by ") + ordenacao;
    // The added 1 = 0 lets the database judge syntax, names and parameters without delivering
    // rows. It holds for the whole condition, whose parts are already in parentheses.
    const QString teste = base +
                          (condicao.isEmpty() ? QStringLiteral(" where 1 = 0")
                                              : QStringLiteral(" where ") + condicao.trimmed() +
                                                    QStringLiteral(" and 1 = 0")) +
                          blocoOrdem;
    ResultCommand =
        base + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao.trimmed()) +
        blocoOrdem;

    try {
        TDatabase *database = Query1->Database();
        // Both texts must pass as read-only before the trial is opened, since the criterion may be
        // typed freely.
        orlex::engine::CheckReadOnlyQuery(*database->Handle(), ResultCommand);
        orlex::engine::CheckReadOnlyQuery(*database->Handle(), teste);
        Query1->Close();
        Query1->SQL()->SetText(teste);
        // The parameters exist only once the trial text is set; a value whose name does not occur
        // in that text is passed over.
        for (const TParametroFiltro &p : ParametersValues)
            if (TParam *param = Query1->Params()->FindParam(p.Nome)) {
                param->SetValue(p.Valor);
                param->SetDataType(p.Tipo);
            }
        Query1->Open();
        Query1->Close();
    } catch (const EAbort &) {
        // An abort has already been dealt with where it arose, so it passes on without a second
        // message.
        throw;
    } catch (const Exception &e) {
        ErroFiltro(e.Message());
    }
    // Reached only after a successful trial. The hidden road is not modal and takes ResultCommand
    // directly.
    if (Modal())
        SetModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_FiltroGlobal::SpeedButton1Click(TObject *)
{
    MemoWhere->Clear();
}

void TF_FiltroGlobal::SpeedButton2Click(TObject *)
{
    MemoWhere->SetText(StrWhere);
}

QString TF_FiltroGlobal::CampoSelecionado() const
{
    const int i = ListFieldWhere->ItemIndex();
    // No selection gives an empty name, which the callers treat as no field chosen.
    return i >= 0 ? ListFieldWhere->Items().value(i) : QString();
}

void TF_FiltroGlobal::Acrescenta(const QString &texto)
{
    MemoWhere->SetText(MemoWhere->Text() + texto);
}

QString TF_FiltroGlobal::FormataValorCampo(const QString &valor)
{
    TField *campo = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    if (dynamic_cast<TDateTimeField *>(campo)) {
        TDateTime data = 0;
        // An invalid date aborts before the caller has appended anything, so the criterion stays
        // as it was. For 25/12/2024 the result is TO_DATE('25/12/2024', 'DD-MM-YYYY').
        if (!TryStrToDate(valor.trimmed(), data)) {
            MessageDlg(QStringLiteral("Data Inválida!\nEstilo válido : DD/MM/AAAA"), mtError,
                       {mbOK}, 0);
            Abort();
        }
        return QStringLiteral("TO_DATE('") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) +
               QStringLiteral("', 'DD-MM-YYYY')");
    }
    // A value left empty stays empty (the criterion is then incomplete and its trial fails),
    // except for a text field, where it is the empty text.
    if (valor.isEmpty() && !dynamic_cast<TStringField *>(campo))
        return QString();
    // Text, numbers and the rest alike: a literal, which reaches the database bound.
    return EntreApostrofos(valor);
}

QString TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador)
{
    const QString valor = InputBox(titulo, QString(), QString());
    if (CampoSelecionado().isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, {mbOK}, 0);
        return QString();
    }
    // A cancelled prompt also gives an empty value, and the criterion is left alone.
    if (valor.isEmpty())
        return QString();
    // For the field NOME, the operator = and the value ANA, this appends "NOME" = 'ANA' with a
    // leading space, so that it can follow a connector.
    const QString texto = u' ' + orlex::frame::CampoEntreAspas(CampoSelecionado()) + u' ' +
                          operador.trimmed() + u' ' + FormataValorCampo(valor);
    Acrescenta(texto);
    return texto;
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    if (CampoSelecionado().isEmpty())
        throw Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QString titulos[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                      QStringLiteral("Finalizado por")};
    const QString valor = InputBox(titulos[std::clamp(opcao, 1, 3) - 1], QString(), QString());
    if (valor.isEmpty())
        return QString();
    // For ANA, options 1, 2 and 3 give ANA%, %ANA% and %ANA. A % or _ within the value keeps its
    // meaning as a wildcard.
    QString padrao = valor.trimmed();
    if (opcao == 1)
        padrao += u'%';
    else if (opcao == 2)
        padrao = u'%' + padrao + u'%';
    else
        padrao = u'%' + padrao;
    const QString texto = u' ' + orlex::frame::CampoEntreAspas(CampoSelecionado()) +
                          QStringLiteral(" like ") + EntreApostrofos(padrao);
    Acrescenta(texto);
    return texto;
}

void TF_FiltroGlobal::ComparacaoClick(TObject *Sender)
{
    struct TComparacao {
        const TSpeedButton *Botao;
        const char *Titulo;
    };
    const TComparacao comparacoes[] = {
        {SpeedButton3, "Valor igual a"},     {SpeedButton6, "Diferente de"},
        {SpeedButton14, "Menor que"},        {SpeedButton16, "Maior que"},
        {SpeedButton13, "Menor ou igual a"}, {SpeedButton15, "Maior ou igual a"},
    };
    // The SQL operator is the button's caption, so changing that caption changes the generated
    // condition.
    for (const TComparacao &c : comparacoes)
        if (Sender == c.Botao)
            Expressao(QString::fromUtf8(c.Titulo), c.Botao->Caption());
}

void TF_FiltroGlobal::PadraoClick(TObject *Sender)
{
    // The button's Tag is the pattern option, 1 to 3, and has to be set in the form.
    ExpressaoLike(int(static_cast<TComponent *>(Sender)->Tag()));
}

void TF_FiltroGlobal::PeriodoClick(TObject *)
{
    if (CampoSelecionado().isEmpty()) {
        MessageDlg(QStringLiteral("Selecione um campo disponível!"), mtError, {mbOK}, 0);
        return;
    }
    const QString inicial = InputBox(QStringLiteral("Valor Inicial"), QString(), QString());
    const QString final = InputBox(QStringLiteral("Valor Final"), QString(), QString());
    // Both values are formatted before anything is appended, so an invalid second date leaves no
    // half-written BETWEEN.
    Acrescenta(u' ' + orlex::frame::CampoEntreAspas(CampoSelecionado()) +
               QStringLiteral(" BETWEEN ") + FormataValorCampo(inicial) + QStringLiteral(" AND ") +
               FormataValorCampo(final));
}

void TF_FiltroGlobal::ConectorClick(TObject *Sender)
{
    if (Sender == SpeedButton9)
        Acrescenta(QStringLiteral(" AND "));
    else if (Sender == SpeedButton8)
        Acrescenta(QStringLiteral(" OR "));
    else if (Sender == SpeedButton4)
        Acrescenta(QStringLiteral(" ( "));
    else if (Sender == SpeedButton5)
        Acrescenta(QStringLiteral(" ) "));
}

void TF_FiltroGlobal::ListFieldWhereDblClick(TObject *) {}

void TF_FiltroGlobal::B_adicionaClick(TObject *)
{
    const int i = ListFieldOrder->ItemIndex();
    if (i < 0)
        return;
    QStringList livres = ListFieldOrder->Items();
    // The field moves from one list to the other, so it cannot be chosen twice.
    const QString campo = livres.takeAt(i);
    ListFieldOrder->SetItems(livres);
    // The direction is stored as this exact suffix, which FormataClassificacao and B_RemoveClick
    // look for.
    ListFieldOrderSelect->AddItem(campo +
                                  (ckDesc->Checked() ? QStringLiteral(" desc") : QString()));
}

void TF_FiltroGlobal::B_RemoveClick(TObject *)
{
    const int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0)
        return;
    QStringList escolhidos = ListFieldOrderSelect->Items();
    QString campo = escolhidos.takeAt(i);
    ListFieldOrderSelect->SetItems(escolhidos);
    // The suffix is five characters with its space, so NOME desc returns to the free fields as
    // NOME, at the end of their list.
    if (campo.endsWith(QStringLiteral(" desc")))
        campo.chop(5);
    ListFieldOrder->AddItem(campo);
}
