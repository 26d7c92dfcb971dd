/*
 * Runs two record windows that edit rows of the customer register: one order category, and one
 * product line with its SIF restrictions. In both, F3 or the search button leads to
 * PesquisaDoCliente with a query that leaves out what the customer already has; the chosen code
 * goes into MainTable and the exit handler then fills in the description. The product line window
 * also owns a child query tied to the line by ID_LINHA_CLIENTE. The line row has to be saved
 * before a restriction is added or removed, and each restriction is then sent to the database
 * under a savepoint.
 */
#include "partners/U_Entidade2_ClienteCateg.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "platform/db/DBGuards.h"

#include <QTimer>

ORLEX_HANDLERS(TF_Entidade2_ClienteCateg, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(dbSequencialCategExit), ORLEX_HANDLER(dbSequencialCategKeyDown),
               ORLEX_HANDLER(psqCategoriaClick))
ORLEX_HANDLERS(TF_Entidade2_ClienteLinha, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(LinhaExit),
               ORLEX_HANDLER(LinhaKeyDown), ORLEX_HANDLER(psqLinhaClick),
               ORLEX_HANDLER(btnAdicionaSIFClick), ORLEX_HANDLER(btnExcluiSIFClick))

using namespace orlex::partners;

namespace cliente_categ {

// A null dataset counts as not editing, so callers may pass one without a check of their own.
bool EditandoCliente(TDataSet *d)
{
    return d && (d->State() == dsEdit || d->State() == dsInsert);
}

// The customer's code as an integer (0 when it is not one), bound into the searches.
double CodigoClienteInteiro()
{
    if (!F_Entidade2_Cliente)
        return 0;
    // The code is read as text and must be a whole number: "1234" gives 1234, while an empty text
    // or "12A" makes toLongLong fail and gives 0.
    bool numero = false;
    const qint64 c = F_Entidade2_Cliente->qryCliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
                         ->AsString()
                         .toLongLong(&numero);
    return numero ? double(c) : 0;
}

// The sql must contain :CODIGO_CLIENTE, because the parameter is looked up as soon as the text is
// set. Both callers take a null result as no choice and leave the record untouched.
QVariant PesquisaDoCliente(const QString &sql, const QString &ordem)
{
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SQL()->SetText(sql);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoClienteInteiro());
    return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, ordem);
}

} // namespace cliente_categ

using namespace cliente_categ;

// ---- TF_Entidade2_ClienteCateg ----------------------------------------------------------

void TF_Entidade2_ClienteCateg::FormShow(TObject *Sender)
{
    FirstTabField = dbSequencialCateg;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Entidade2_ClienteCateg::dbSequencialCategExit(TObject *)
{
    // Leaving the field of a row that is merely browsed must not write to it; fields take values
    // in edit or insert state.
    if (!EditandoCliente(MainTable))
        return;
    TField *codigo = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // A cleared code clears the description too. Otherwise the lookup uses the same ativa = 1
    // condition as the search, so typed and searched codes are both matched against active
    // categories.
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetValue(codigo->IsNull() ? QVariant()
                                    : PegaValorCampo(QStringLiteral("ORLEX_VEN.CATEGORIA_PEDIDO"),
                                                     QStringLiteral("DESCRICAO"),
                                                     QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                                                     QStringLiteral("ativa = 1"), codigo->Value()));
}

void TF_Entidade2_ClienteCateg::dbSequencialCategKeyDown(TObject *, int &Key, TShiftState)
{
    // F3 goes through the button, so disabling the button turns off the shortcut as well.
    if (Key == VK_F3 && psqCategoria->Enabled())
        psqCategoria->Click();
}

void TF_Entidade2_ClienteCateg::psqCategoriaClick(TObject *)
{
    const QVariant codigo = PesquisaDoCliente(
        QStringLiteral("SELECT /*PRG #7832*/ SEQUENCIAL_CATEGORIA_PEDIDO \"Código\" ,DESCRICAO "
                       "\"Descrição\""
                       "  FROM ORLEX_VEN.CATEGORIA_PEDIDO C"
                       " WHERE C.ativa = 1"
                       "   AND C.SEQUENCIAL_CATEGORIA_PEDIDO NOT IN (SELECT"
                       " CP.SEQUENCIAL_CATEGORIA_PEDIDO FROM ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE CP"
                       " WHERE CP.CODIGO_CLIENTE = :CODIGO_CLIENTE)"),
        QString());
    if (codigo.isNull())
        return;
    // A row already being inserted stays in insert state; a browsed one must enter editing before
    // the field can be set.
    if (!EditandoCliente(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetValue(codigo);
    // Setting the field from code does not move the focus out of the control, so the exit handler
    // is called directly to bring the description in line with the new code.
    dbSequencialCategExit(dbSequencialCateg);
}

// ---- TF_Entidade2_ClienteLinha ----------------------------------------------------------

TF_Entidade2_ClienteLinha::TF_Entidade2_ClienteLinha(TComponent *owner) : TF_DetailGrid5(owner)
{
    // CODIGO_SIF is fetched through to_char and therefore reaches the grid as text. The line's ID
    // is the only filter, so the query must be reopened whenever the window shows another line.
    Q_RestricaoSIFCliente = NovaQuery(
        this, "Q_RestricaoSIFCliente",
        QStringLiteral("SELECT /*PRG#4358*/ Lc.ID_RESTRICAO_SIF_CLIENTE, Lc.CODIGO_CLIENTE,"
                       " to_char(Lc.codigo_sif) codigo_sif, Lc.ID_LINHA_CLIENTE"
                       "  FROM ORLEX_VEN.RESTRICAO_SIF_CLIENTE Lc"
                       " WHERE Lc.ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE"
                       " ORDER BY Lc.ID_RESTRICAO_SIF_CLIENTE"));
    Q_RestricaoSIFCliente->ParamByName(QStringLiteral("ID_LINHA_CLIENTE"))->SetDataType(ftFloat);
    // The OLD_ parameters carry the key as it was before the edit. Customer and line are written
    // by the insert alone; an update can change nothing but CODIGO_SIF.
    UPD_RestricaoSIFCliente = NovaAtualizacao(
        this, "UPD_RestricaoSIFCliente", Q_RestricaoSIFCliente,
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                       " (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE, CODIGO_SIF, ID_LINHA_CLIENTE)"
                       " VALUES (:ID_RESTRICAO_SIF_CLIENTE, :CODIGO_CLIENTE, :CODIGO_SIF,"
                       " :ID_LINHA_CLIENTE)"),
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_VEN.RESTRICAO_SIF_CLIENTE SET"
                       " CODIGO_SIF = :CODIGO_SIF"
                       " WHERE ID_RESTRICAO_SIF_CLIENTE = :OLD_ID_RESTRICAO_SIF_CLIENTE"),
        QStringLiteral("DELETE /*PRG#4358*/ FROM ORLEX_VEN.RESTRICAO_SIF_CLIENTE"
                       " WHERE ID_RESTRICAO_SIF_CLIENTE = :OLD_ID_RESTRICAO_SIF_CLIENTE"));
    DS_RestricaoSIFCliente = NovaFonte(this, "DS_RestricaoSIFCliente", Q_RestricaoSIFCliente);
    // An edit of the grid's cell posts the restriction at once (its checks and its write).
    DS_RestricaoSIFCliente->OnDataChange = [this](TObject *, TField *f) {
        // A null field means the change was not of one single field, such as a move to another
        // row. The name test also filters out the keys set by AfterInsert, which would otherwise
        // post a new row before its SIF code is typed.
        if (!f || f->FieldName().compare(QLatin1String("CODIGO_SIF"), Qt::CaseInsensitive) != 0 ||
            !EditandoCliente(Q_RestricaoSIFCliente))
            return;
        // Posting waits for the next turn of the event loop, because this notification arrives
        // while the dataset is still handling the field change. With Widget() as context, Qt drops
        // the call if the widget is gone by then.
        QTimer::singleShot(0, Widget(), [this] {
            // The row may have been posted or cancelled, or the query closed, between the change
            // and this call, so the state is tested again.
            if (Q_RestricaoSIFCliente->Active() && EditandoCliente(Q_RestricaoSIFCliente))
                orlex::ui::Guard(this, [this] { Q_RestricaoSIFCliente->Post(); });
        });
    };
    Q_RestricaoSIFCliente->AfterInsert = [this](TDataSet *) {
        auto campo = [this](const char *c) {
            return Q_RestricaoSIFCliente->FieldByName(QLatin1String(c));
        };
        // The new row takes its customer and line from the current MainTable row, so that row must
        // already hold the right keys when Append is called.
        campo("CODIGO_CLIENTE")
            ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
        campo("ID_RESTRICAO_SIF_CLIENTE")
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_RESTRICAO_SIF_CLIENTE")));
        campo("ID_LINHA_CLIENTE")
            ->SetValue(MainTable->FieldByName(QStringLiteral("ID_LINHA_CLIENTE"))->Value());
    };
    Q_RestricaoSIFCliente->BeforePost = [this](TDataSet *) {
        // A code made up of spaces is trimmed to nothing and refused like an empty one. Abort
        // stops the post before anything reaches AfterPost.
        if (Q_RestricaoSIFCliente->FieldByName(QStringLiteral("CODIGO_SIF"))
                ->AsString()
                .trimmed()
                .isEmpty()) {
            MessageDlg(QStringLiteral("Atenção! É necessário informar o Código SIF."), mtError,
                       {mbOK}, 0);
            Abort();
        }
    };
    // Each restriction is written at once, a piece of the detail's transaction.
    Q_RestricaoSIFCliente->AfterPost = [this](TDataSet *) {
        TSavepointGuard trabalho(Q_RestricaoSIFCliente->Database(),
                                 QStringLiteral("orlex_restricao_sif"));
        // The order matters: Keep is reached only if ApplyUpdates did not throw, and CommitUpdates
        // then drops the pending changes. Dropping them earlier would lose the record of what was
        // still to be written.
        Q_RestricaoSIFCliente->ApplyUpdates();
        trabalho.Keep();
        Q_RestricaoSIFCliente->CommitUpdates();
    };
}

void TF_Entidade2_ClienteLinha::FormShow(TObject *Sender)
{
    FirstTabField = dbCodigoLinha;
    TF_DetailGrid5::FormShow(Sender);
    // The query is closed first so that the new line ID takes effect on Open; the rows of a line
    // shown before are not carried over.
    Q_RestricaoSIFCliente->Close();
    Q_RestricaoSIFCliente->ParamByName(QStringLiteral("ID_LINHA_CLIENTE"))
        ->SetAsFloat(MainTable->FieldByName(QStringLiteral("ID_LINHA_CLIENTE"))->AsFloat());
    Q_RestricaoSIFCliente->Open();
}

void TF_Entidade2_ClienteLinha::LinhaExit(TObject *)
{
    if (!EditandoCliente(MainTable))
        return;
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_LINHA"));
    TField *descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO"));
    TField *sequencial = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_LINHA"));
    // An empty line code is accepted here: description and internal number are cleared together
    // and no warning is shown.
    if (codigo->AsString().trimmed().isEmpty()) {
        descricao->Clear();
        sequencial->Clear();
        return;
    }
    const std::unique_ptr<TQuery> linha =
        AbreConsulta(QStringLiteral("SELECT DESCRICAO, SEQUENCIAL_LINHA FROM ORLEX_VEN.LINHA"
                                    " WHERE CODIGO_LINHA = :CODIGO_LINHA"),
                     {{QStringLiteral("CODIGO_LINHA"), codigo->AsFloat()}});
    descricao->SetValue(linha->IsEmpty() ? QVariant() : linha->Fields(0)->Value());
    if (!linha->IsEmpty())
        sequencial->SetValue(linha->Fields(1)->Value());
    // The test is on the description rather than on the row count. Abort leaves by exception, so
    // it also ends psqLinhaClick when that method made the call.
    if (descricao->AsString().isEmpty()) {
        Application->MessageBox(QStringLiteral("Linha não cadastrada!"),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        if (dbCodigoLinha->CanFocus())
            dbCodigoLinha->SetFocus();
        Abort();
    }
}

void TF_Entidade2_ClienteLinha::LinhaKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && psqLinha->Enabled())
        psqLinha->Click();
}

void TF_Entidade2_ClienteLinha::psqLinhaClick(TObject *)
{
    // The IS NOT NULL condition is essential: in SQL a single null inside a NOT IN list makes the
    // test unknown for every line not in the list, and the search would come up empty.
    const QVariant codigo = PesquisaDoCliente(
        QStringLiteral("SELECT CODIGO_LINHA \"Linha\" ,DESCRICAO \"Descrição\""
                       "  FROM ORLEX_VEN.LINHA L"
                       " WHERE L.SEQUENCIAL_LINHA NOT IN (SELECT LC.SEQUENCIAL_LINHA"
                       "  FROM ORLEX_VEN.LINHA_CLIENTE LC"
                       " WHERE LC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       "   AND LC.SEQUENCIAL_LINHA IS NOT NULL)"),
        QStringLiteral("Linha"));
    if (codigo.isNull())
        return;
    if (!EditandoCliente(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_LINHA"))->SetValue(codigo);
    // Besides the description, this fills SEQUENCIAL_LINHA, the column by which the search
    // recognises lines the customer already has.
    LinhaExit(dbCodigoLinha);
}

// Restrictions refer to the line by its ID, so the line row is stored before they change. If Grava
// throws, neither Edit nor the caller's next step runs. A row that is not being edited has nothing
// to save and stays as it is.
void TF_Entidade2_ClienteLinha::SalvaLinha()
{
    if (!EditandoCliente(MainTable))
        return;
    Grava();
    MainTable->Edit();
}

void TF_Entidade2_ClienteLinha::btnAdicionaSIFClick(TObject *)
{
    if (!btnAdicionaSIF->Enabled())
        return;
    SalvaLinha();
    // Append triggers AfterInsert, which copies the keys from MainTable. Nothing is written yet;
    // that happens once a SIF code is entered and the row is posted.
    Q_RestricaoSIFCliente->Append();
    if (dbgRestricaoSIF->CanFocus())
        dbgRestricaoSIF->SetFocus();
}

void TF_Entidade2_ClienteLinha::btnExcluiSIFClick(TObject *)
{
    if (!btnExcluiSIF->Enabled())
        return;
    // Checked before SalvaLinha, so a click with nothing to delete does not save the line either.
    if (Q_RestricaoSIFCliente->IsEmpty()) {
        Application->MessageBox(QStringLiteral("Não existe nenhum registro para ser excluído!"),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        return;
    }
    SalvaLinha();
    // A deletion does not pass through AfterPost, so the savepoint, apply and commit steps are
    // repeated here. Without them the row would vanish from the grid while its DELETE stayed
    // pending.
    Q_RestricaoSIFCliente->Delete();
    TSavepointGuard trabalho(Q_RestricaoSIFCliente->Database(),
                             QStringLiteral("orlex_restricao_sif"));
    Q_RestricaoSIFCliente->ApplyUpdates();
    trabalho.Keep();
    Q_RestricaoSIFCliente->CommitUpdates();
}
