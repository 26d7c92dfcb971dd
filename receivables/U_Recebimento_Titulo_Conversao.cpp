/*
 * Turns the old titles of a settlement's work rows into new titles of the same total value, in a
 * modal window. Executa takes the caller's work query and opens an empty list of new titles, and
 * the modal loop then runs until OK or Cancel. Each insert on that list is proposed the part of
 * the work rows' gross total that the new titles do not yet cover. B_OKClick lets the conversion
 * through when both totals agree to the cent, and GravaConversao then records the links and
 * settles the old titles. The work query, Q_Total and Q_Titulo_Destino are shared by nearly all
 * the handlers, so Executa must run before any of them.
 */
#include "receivables/U_Recebimento_Titulo_Conversao.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include <cmath>

// The events of Q_Titulo_Destino are not in this list, because the constructor connects them
// itself with lambdas.
ORLEX_HANDLERS(TF_Recebimento_Titulo_Conversao, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(b_exclui_origemClick), ORLEX_HANDLER(b_adicionaClick),
               ORLEX_HANDLER(b_modificaClick), ORLEX_HANDLER(b_excluiClick),
               ORLEX_HANDLER(B_ImprimeClick), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(Exclui_Origem1Click),
               ORLEX_HANDLER(Adiciona1Click), ORLEX_HANDLER(Modifica1Click),
               ORLEX_HANDLER(Exclui1Click))

namespace {

// The columns the destination list writes, the key first.
const char *const ColunasTitulo[] = {"SEQUENCIAL_TITULO_RECEBER",
                                     "CODIGO_EMPENHO",
                                     "CODIGO_CLIENTE",
                                     "DATA_EMISSAO",
                                     "DATA_VENCIMENTO_ORIGINAL",
                                     "DATA_VENCIMENTO",
                                     "VALOR",
                                     "NUMERO_TITULO",
                                     "MULTA",
                                     "MORA_DIARIA",
                                     "DESCONTO",
                                     "DATA_DESCONTO",
                                     "SEQUENCIAL_ESPECIE_TITULO",
                                     "ORIGEM",
                                     "CODIGO_REPRESENTANTE",
                                     "CODIGO_EMPRESA",
                                     "NUMERO_TITULO_BANCO",
                                     "ABATIMENTO",
                                     "DESPESAS",
                                     "CODIGO_EMPRESA_ORIGEM",
                                     "CODIGO_INDICE",
                                     "CODIGO_BANCO",
                                     "JUROS",
                                     "JUROS_BANCO",
                                     "JUROS_CHEQUE",
                                     "JUROS_DINHEIRO",
                                     "OBSERVACAO",
                                     "SITUACAO",
                                     "CODIGO_EMPRESA_LOCAL",
                                     "ID_ESPECIE_COBRANCA"};

// This format decides when two totals count as equal in B_OKClick, so its number of decimals is
// the tolerance of that check.
const QString FormatoTotal = QStringLiteral(",##0.00");

QVariant Coluna(TDataSet *d, const char *nome)
{
    if (!d || !d->Active() || d->IsEmpty())
        return {};
    return d->FieldByName(QString::fromLatin1(nome))->AsVariant();
}

// Runs one statement with its values bound.
void ExecutaSql(const QStringList &sql, const QHash<QString, QVariant> &valores)
{
    // Values are bound by name, so the order of the hash does not matter, but each key must be the
    // name of a parameter in the statement.
    auto q = orlex::frame::NovaConsulta(sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q->ParamByName(it.key())->SetValue(it.value());
    q->ExecSQL();
}

// The work row's date without its time, bound as a date.
QVariant Dia(TDataSet *d)
{
    if (!d || !d->Active() || d->IsEmpty())
        return {};
    TField *data = d->FieldByName(QStringLiteral("DATA"));
    // The whole part of a date-time is its day and the fraction is the time: 45292.75, six in the
    // evening, becomes 45292. A null date stays null rather than turning into day zero.
    return data->IsNull() ? QVariant()
                          : orlex::db::DateTimeToVariant(std::floor(data->AsDateTime()));
}

} // namespace

namespace orlex::receivables {

// The inner joins make kind, revenue item, company and customer mandatory for a title to appear;
// representative, index and collection kind may be missing. The key -1 matches no title numbered
// by the sequence, so the query opens with all the columns and no rows, ready for inserts. The
// joined descriptions are there for display and are left out of ColunasTitulo.
QStringList SqlTituloDestino()
{
    return {
        QStringLiteral("SELECT /*PRG# 8003*/ T.*, ET.CODIGO_ESPECIE,"),
        QStringLiteral("       SUBSTR(R.RAZAO_SOCIAL, 1, 40) RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       EM.DESCRICAO DESCRICAO_EMPENHO,"),
        QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,"),
        QStringLiteral("       ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       I.DESCRICAO DESCRICAO_INDICE,"),
        QStringLiteral("       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN ORLEX_FIN.ESPECIE_TITULO ET"
                       " ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R"
                       " ON R.CODIGO_REPRESENTANTE = NVL(T.CODIGO_REPRESENTANTE, 0)"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC"
                       " ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = -1"),
    };
}

// True means that the conversion was written, since the window ends with mrOk after GravaConversao
// alone. The unique_ptr destroys the window on return, and its queries with it, without waiting
// for the owner passed to Create.
bool CompletaBaixaConversao(const ContextoBaixa &contexto)
{
    std::unique_ptr<TF_Recebimento_Titulo_Conversao> janela(
        TF_Recebimento_Titulo_Conversao::Create(contexto.Dono));
    return janela->Executa(contexto);
}

} // namespace orlex::receivables

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(TComponent *owner) : TFilter(owner)
{
    // No dataset is attached here: the work query belongs to the caller and arrives in Executa.
    DS_Recebimento_Titulo = new TDataSource(this);
    DS_Recebimento_Titulo->SetName(QStringLiteral("DS_Recebimento_Titulo"));

    // The database adds up the work table itself, not the rows held on screen, so a cached change
    // to a work row counts after it has been applied and AbreTotal has run again.
    Q_Total =
        orlex::frame::NovaConsulta(this, QStringLiteral("Q_Total"),
                                   {QStringLiteral("SELECT /*PRG# 8003*/ SUM(VALOR_BRUTO) VALOR"),
                                    QStringLiteral("  FROM ORLEX_FIN.WORK_RECEBIMENTO")});
    DS_Total = new TDataSource(this);
    DS_Total->SetName(QStringLiteral("DS_Total"));
    DS_Total->SetDataSet(Q_Total);

    Q_Titulo_Destino = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Titulo_Destino"),
                                                  orlex::receivables::SqlTituloDestino());
    // Posting a title keeps the change in the cache; the three statements built below are what
    // carries it to the table when the updates are applied.
    Q_Titulo_Destino->SetCachedUpdates(true);
    U_Titulo_Destino = new TUpdateSQL(this);
    U_Titulo_Destino->SetName(QStringLiteral("U_Titulo_Destino"));
    // Three parallel lists come from the one table of columns, so a column added there reaches
    // both INSERT and UPDATE. For VALOR they receive "VALOR", ":VALOR" and "VALOR = :VALOR".
    QStringList colunas, valores, pares;
    for (const char *coluna : ColunasTitulo) {
        const QString c = QString::fromLatin1(coluna);
        colunas << c;
        valores << u':' + c;
        // The key stays out of the SET list: an update finds its row by the OLD_ value, the one
        // the key had before the edit, and leaves the key as it is.
        if (c != u"SEQUENCIAL_TITULO_RECEBER")
            pares << c + QStringLiteral(" = :") + c;
    }
    U_Titulo_Destino->InsertSQL()->SetText(
        QStringLiteral("INSERT /*PRG# 8003*/ INTO ORLEX_FIN.TITULO_RECEBER (") +
        colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
        valores.join(QStringLiteral(", ")) + u')');
    U_Titulo_Destino->ModifySQL()->SetText(
        QStringLiteral("UPDATE /*PRG# 8003*/ ORLEX_FIN.TITULO_RECEBER SET ") +
        pares.join(QStringLiteral(", ")) +
        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER"));
    U_Titulo_Destino->DeleteSQL()->SetText(
        QStringLiteral("DELETE /*PRG# 8003*/ FROM ORLEX_FIN.TITULO_RECEBER"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER"));
    Q_Titulo_Destino->SetUpdateObject(U_Titulo_Destino);
    // The insert is split over two events. The existing titles are summed before the new row
    // exists, and the result waits in ValorProposto until the row is there to receive it.
    Q_Titulo_Destino->BeforeInsert = [this](TDataSet *d) { Q_Titulo_DestinoBeforeInsert(d); };
    Q_Titulo_Destino->AfterInsert = [this](TDataSet *d) { Q_Titulo_DestinoAfterInsert(d); };
    Q_Titulo_Destino->BeforePost = [this](TDataSet *d) { Q_Titulo_DestinoBeforePost(d); };
    DS_Titulo_Destino = new TDataSource(this);
    DS_Titulo_Destino->SetName(QStringLiteral("DS_Titulo_Destino"));
    DS_Titulo_Destino->SetDataSet(Q_Titulo_Destino);

    // The detail screen lives as long as this window. It must exist before any title is posted,
    // because the check before posting reads a setting from it.
    Detalhe = TF_Recebimento_Titulo_Conversao_Detalhe::Create(this);
}

// Prepares both lists and blocks until the window closes. The work query is borrowed, not owned,
// and must outlive the call. The result is false for every ending other than mrOk.
bool TF_Recebimento_Titulo_Conversao::Executa(const orlex::receivables::ContextoBaixa &contexto)
{
    Q_Recebimento_Titulo = contexto.Trabalho;
    DS_Recebimento_Titulo->SetDataSet(Q_Recebimento_Titulo);
    if (Q_Recebimento_Titulo && Q_Recebimento_Titulo->Active())
        Q_Recebimento_Titulo->FieldByName(QStringLiteral("VALOR_BRUTO"))
            ->SetDisplayFormat(QStringLiteral(",0.00"));
    // Closing and reopening gives each run an empty list, whatever an earlier run left in it.
    Q_Titulo_Destino->Close();
    Q_Titulo_Destino->SQL()->SetText(orlex::receivables::SqlTituloDestino().join(u'\n'));
    Q_Titulo_Destino->Open();
    // Formats are set after Open, when the fields of the result can be found by name.
    for (const char *nome : {"VALOR", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA"})
        Q_Titulo_Destino->FieldByName(QString::fromLatin1(nome))
            ->SetDisplayFormat(QStringLiteral(",0.00"));
    // Daily interest is small, so it shows four decimals: 0.0333 would read 0.03 with two.
    Q_Titulo_Destino->FieldByName(QStringLiteral("MORA_DIARIA"))
        ->SetDisplayFormat(QStringLiteral(",0.0000"));
    return ShowModal() == mrOk;
}

void TF_Recebimento_Titulo_Conversao::FormShow(TObject *)
{
    const QVariant cliente = Coluna(Q_Recebimento_Titulo, "CODIGO_CLIENTE");
    // With no work row, or no customer in it, the caption is emptied and the name lookup is
    // skipped. Otherwise it joins code and name, as in "15 - NAME".
    lbCliente->SetCaption(cliente.isNull() ? QString()
                                           : cliente.toString() + QStringLiteral(" - ") +
                                                 PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                                                QStringLiteral("RAZAO_SOCIAL"),
                                                                QStringLiteral("CODIGO_CLIENTE"),
                                                                QString(), cliente)
                                                     .toString());
    // This is the first opening of Q_Total. Until then TotalOrigem returns 0, and a new title
    // would be proposed nothing.
    AbreTotal();
}

void TF_Recebimento_Titulo_Conversao::AbreTotal()
{
    // The query must be closed and opened again to see changed work rows. The display format is
    // set anew after each opening.
    Q_Total->Close();
    Q_Total->Open();
    Q_Total->FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral(",0.00"));
}

double TF_Recebimento_Titulo_Conversao::TotalOrigem() const
{
    // No work row gives a null sum: 0.
    return Coluna(Q_Total, "VALOR").toDouble();
}

// Adds up the new titles, shows the sum in its label and returns it, so the label and the check in
// B_OKClick come from the same figure. It moves the cursor and leaves the first title current,
// whichever one was current before.
double TF_Recebimento_Titulo_Conversao::Total_Titulo()
{
    double total = 0;
    {
        // Keeps the grid from following the cursor through the loop. The inner block ends the
        // guard once the cursor is back on the first row.
        TControlsDisabled parado(Q_Titulo_Destino);
        for (Q_Titulo_Destino->First(); !Q_Titulo_Destino->Eof(); Q_Titulo_Destino->Next())
            total += Q_Titulo_Destino->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        Q_Titulo_Destino->First();
    }
    lbTotalTitulo->SetCaption(FormatFloat(QStringLiteral(",0.00"), total));
    return total;
}

// Removes the current work row from the settlement, in a piece of the open transaction.
void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick(TObject *)
{
    TQuery *lista = Q_Recebimento_Titulo;
    if (!lista || !lista->Active() || lista->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo}, 0) !=
        mrYes)
        return;
    try {
        // The guard is declared inside the try block, so on an exception it is destroyed, and the
        // savepoint undone, before the catch block runs. The cached deletion is then cancelled as
        // well, which brings the row back to the list, and the error goes on to the caller.
        TSavepointGuard trabalho(lista->Database(), QStringLiteral("CONVERSAO_ORIGEM"));
        lista->Delete();
        lista->ApplyUpdates();
        trabalho.Keep();
    } catch (...) {
        lista->CancelUpdates();
        throw;
    }
    // The cache is cleared after Keep, not before: until the piece is kept, CancelUpdates must
    // still be able to restore the row.
    lista->CommitUpdates();
    // The new titles are not adjusted to the smaller total. With origins of 300 and 200 and new
    // titles of 500, removing the 200 leaves 300 against 500, and B_OKClick refuses until the
    // titles are changed.
    AbreTotal();
}

void TF_Recebimento_Titulo_Conversao::b_adicionaClick(TObject *)
{
    // An insert on the list passes through the two insert events below, which fill in the
    // proposal. The total is worked out again however the detail screen was left, since a title
    // may or may not have been added.
    Detalhe->NovoRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_modificaClick(TObject *)
{
    if (Q_Titulo_Destino->IsEmpty())
        return;
    // The detail screen works on the current title, hence the check for an empty list first.
    // Afterwards Total_Titulo makes the first title current, not the one just changed.
    Detalhe->AlteraRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick(TObject *)
{
    if (Q_Titulo_Destino->IsEmpty())
        return;
    Detalhe->ExcluiRegistro(Q_Titulo_Destino);
    Total_Titulo();
}

// A pop-up item acts only while its button is enabled.
void TF_Recebimento_Titulo_Conversao::Exclui_Origem1Click(TObject *Sender)
{
    if (b_exclui_origem->Enabled())
        b_exclui_origemClick(Sender);
}

void TF_Recebimento_Titulo_Conversao::Adiciona1Click(TObject *Sender)
{
    if (b_adiciona->Enabled())
        b_adicionaClick(Sender);
}

void TF_Recebimento_Titulo_Conversao::Modifica1Click(TObject *Sender)
{
    if (b_modifica->Enabled())
        b_modificaClick(Sender);
}

void TF_Recebimento_Titulo_Conversao::Exclui1Click(TObject *Sender)
{
    if (b_exclui->Enabled())
        b_excluiClick(Sender);
}

// The promissory note of the current new title (an empty report without one).
void TF_Recebimento_Titulo_Conversao::B_ImprimeClick(TObject *)
{
    // The list holds at most one key, that of the title under the cursor. After an addition,
    // change or deletion that is the first title until the user picks another.
    QList<double> titulos;
    if (Q_Titulo_Destino->Active() && !Q_Titulo_Destino->IsEmpty())
        titulos << Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                       ->AsFloat();
    orlex::receivables::ImprimeNotasPromissorias(titulos);
}

// The proposal of the next new title: what the new titles do not yet cover of the origin.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoBeforeInsert(TDataSet *)
{
    // With 1000 in the work rows and titles of 600 and 250 already entered, 150 is proposed. The
    // result may be negative when the new titles exceed the origin; the event after the insert
    // turns that into 0.
    double destino = 0;
    TControlsDisabled parado(Q_Titulo_Destino);
    for (Q_Titulo_Destino->First(); !Q_Titulo_Destino->Eof(); Q_Titulo_Destino->Next())
        destino += Q_Titulo_Destino->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    ValorProposto = TotalOrigem() - destino;
}

// A new title's defaults, from the current work row.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoAfterInsert(TDataSet *d)
{
    const auto campo = [d](const char *nome) { return d->FieldByName(QString::fromLatin1(nome)); };
    // The key is taken from the sequence as soon as the row is inserted. Sequence numbers do not
    // come back, so a title that is cancelled leaves a gap.
    const double chave = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_RECEBER"));
    campo("SEQUENCIAL_TITULO_RECEBER")->SetAsFloat(chave);
    // Fixed notation without decimals writes the key in full as the title's number. The default
    // notation of QString::number would turn 1234567 into "1.23457e+06".
    campo("NUMERO_TITULO")->SetAsString(QString::number(chave, 'f', 0));
    // The three company columns start out equal, all from the work row. With no work row they are
    // null, as are the other values copied through Coluna.
    const QVariant empresa = Coluna(Q_Recebimento_Titulo, "CODIGO_EMPRESA");
    for (const char *nome : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_ORIGEM"})
        campo(nome)->SetAsVariant(empresa);
    campo("ORIGEM")->SetAsString(QStringLiteral("D"));
    for (const char *nome : {"CODIGO_INDICE", "CODIGO_CLIENTE", "CODIGO_EMPENHO",
                             "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
        campo(nome)->SetAsVariant(Coluna(Q_Recebimento_Titulo, nome));
    campo("DATA_EMISSAO")->SetAsVariant(Coluna(Q_Recebimento_Titulo, "DATA"));
    for (const char *nome : {"MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS"})
        campo(nome)->SetAsFloat(0);
    campo("NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("."));
    const QVariant npr =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_ESPECIE"), QString(), QStringLiteral("NPR"));
    // The default kind is set if the table of kinds has the code NPR; otherwise code and
    // description stay unfilled. Both fields belong to the joined kind, not to the title's own
    // columns.
    if (!npr.isNull()) {
        campo("CODIGO_ESPECIE")->SetAsString(QStringLiteral("NPR"));
        campo("DESCRICAO_ESPECIE_TITULO")->SetAsVariant(npr);
    }
    campo("VALOR")->SetAsFloat(ValorProposto > 0 ? ValorProposto : 0);
}

// Runs for new and changed titles alike, as both are posted through the same event. The rules
// themselves are in ConfereTituloConversao, which receives the chart-of-accounts setting held by
// the detail screen.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoBeforePost(TDataSet *d)
{
    orlex::receivables::ConfereTituloConversao(d, Detalhe->PlanoContasUnificado);
}

void TF_Recebimento_Titulo_Conversao::B_OKClick(TObject *)
{
    // This first refusal needs both sides to be empty. If one side has rows, the totals decide:
    // origins of 500 with no new title compare as 500.00 against 0.00 and are refused below.
    const bool semOrigem =
        !Q_Recebimento_Titulo || !Q_Recebimento_Titulo->Active() || Q_Recebimento_Titulo->IsEmpty();
    if (Q_Titulo_Destino->IsEmpty() && semOrigem) {
        MessageDlg(QStringLiteral("Dados inválidos ! Processo Cancelado."), mtError, {mbOK}, 0);
        return;
    }
    // Both totals are taken afresh, so the comparison does not depend on what the labels last
    // showed.
    AbreTotal();
    const double destino = Total_Titulo();
    // The totals are compared as text with two decimals, because sums of doubles carry tiny
    // residues: 0.1 + 0.2 gives 0.30000000000000004, which is not equal to 0.3, yet both become
    // 0.30. A refusal returns without a modal result, so the window stays open for corrections.
    if (FormatFloat(FormatoTotal, destino) != FormatFloat(FormatoTotal, TotalOrigem())) {
        MessageDlg(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser "
                                  "diferentes !\rProcessamento Cancelado."),
                   mtWarning, {mbOK}, 0);
        return;
    }
    // The modal result comes last: an exception while writing skips it, and the window stays open
    // with its titles.
    GravaConversao();
    SetModalResult(mrOk);
}

// The conversion's header, an item per old and per new title, and the write-off line of letter
// "V" that settles each old title, as one piece of the open transaction: a failure leaves none of
// it, so "&OK" may be pressed again.
void TF_Recebimento_Titulo_Conversao::GravaConversao()
{
    // Opened before the first statement so that it covers them all; whatever leaves the method
    // before Keep undoes the whole piece. The number drawn from the sequence next is not given
    // back, so a failed attempt leaves a gap there.
    TSavepointGuard trabalho(Q_Titulo_Destino->Database(), QStringLiteral("CONVERSAO_TITULO"));
    const double conversao =
        PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CONVERSAO_TITULO_RECEBER"));
    // The header goes in first because every item carries its number. Date and customer come from
    // the current work row, read before the loop below moves the cursor.
    ExecutaSql(
        {QStringLiteral("INSERT /*PRG# 8003*/ INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER"),
         QStringLiteral("  (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE)"),
         QStringLiteral("VALUES (:SEQUENCIAL_CONVERSAO, :DATA, :CODIGO_CLIENTE)")},
        {{QStringLiteral("SEQUENCIAL_CONVERSAO"), conversao},
         {QStringLiteral("DATA"), Dia(Q_Recebimento_Titulo)},
         {QStringLiteral("CODIGO_CLIENTE"), Coluna(Q_Recebimento_Titulo, "CODIGO_CLIENTE")}});
    // One statement serves old and new titles; the column that receives the key tells them apart.
    // A column name cannot be bound as a parameter, so it is joined into the text and must be a
    // literal from this method.
    const auto item = [conversao](const char *coluna, const QVariant &titulo) {
        ExecutaSql({QStringLiteral("INSERT /*PRG# 8003*/ INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER"),
                    QStringLiteral("  (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, ") +
                        QLatin1String(coluna) + u')',
                    QStringLiteral("VALUES (ORLEX_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL,"
                                   " :SEQUENCIAL_CONVERSAO, :TITULO)")},
                   {{QStringLiteral("SEQUENCIAL_CONVERSAO"), conversao},
                    {QStringLiteral("TITULO"), titulo}});
    };
    if (Q_Recebimento_Titulo && Q_Recebimento_Titulo->Active()) {
        Q_Recebimento_Titulo->CommitUpdates();
        TControlsDisabled parado(Q_Recebimento_Titulo);
        for (Q_Recebimento_Titulo->First(); !Q_Recebimento_Titulo->Eof();
             Q_Recebimento_Titulo->Next()) {
            // Coluna reads the row under the cursor, so key, gross value, write-off type, date and
            // note below all belong to the same old title.
            const QVariant titulo = Coluna(Q_Recebimento_Titulo, "SEQUENCIAL_TITULO_RECEBER");
            item("SEQUENCIAL_TITULO_ORIGEM", titulo);
            // The old title is settled by its gross value: that is what the new titles carry.
            const QVariant bruto = Coluna(Q_Recebimento_Titulo, "VALOR_BRUTO");
            // The gross value is bound to both VALOR_BRUTO and VALOR_LIQUIDO. That fits the zeros
            // beside them: with no additions or discounts, net equals gross. A title of 500 is
            // written off with 500 in both.
            ExecutaSql(
                {QStringLiteral("INSERT /*PRG# 8003*/ INTO ORLEX_FIN.RECEBIMENTO_FATURA"),
                 QStringLiteral("  (SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1,"
                                " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,"),
                 QStringLiteral("   ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,"
                                " CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2,"
                                " OBSERVACAO)"),
                 QStringLiteral("VALUES (:TITULO, 0, :TIPO, :BRUTO, :BRUTO, 0, 0, 0, 0, :DATA,"
                                " 0, 0, 0, :OBSERVACAO)")},
                {{QStringLiteral("TITULO"), titulo},
                 {QStringLiteral("TIPO"), Coluna(Q_Recebimento_Titulo, "CODIGO_TIPO_BAIXA")},
                 {QStringLiteral("BRUTO"), bruto},
                 {QStringLiteral("DATA"), Dia(Q_Recebimento_Titulo)},
                 {QStringLiteral("OBSERVACAO"), Coluna(Q_Recebimento_Titulo, "OBSERVACAO")}});
        }
        Q_Recebimento_Titulo->First();
    }
    // The new titles themselves are not inserted by this method; it clears their pending changes
    // and then adds one item for each, under the same conversion number as the old titles.
    Q_Titulo_Destino->CommitUpdates();
    {
        TControlsDisabled parado(Q_Titulo_Destino);
        for (Q_Titulo_Destino->First(); !Q_Titulo_Destino->Eof(); Q_Titulo_Destino->Next())
            item("SEQUENCIAL_TITULO_DESTINO",
                 Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                     ->AsVariant());
        Q_Titulo_Destino->First();
    }
    // Must stay the last statement: anything added after it would no longer be undone together
    // with the rest if it failed.
    trabalho.Keep();
}

// The new titles are undone with the rest of the settlement by the settle action, whose
// transaction holds them: the window only leaves.
void TF_Recebimento_Titulo_Conversao::B_CancelaClick(TObject *)
{
    Q_Titulo_Destino->CancelUpdates();
    // Through this result Executa and CompletaBaixaConversao return false, which tells the caller
    // that the conversion was not completed.
    SetModalResult(mrCancel);
}
