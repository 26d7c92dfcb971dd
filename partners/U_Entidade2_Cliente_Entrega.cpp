// The customer register's delivery places, network, Suframa, point-of-sale (ECF), debt
// certificates (CND) and observations: the group's tabs, their data sets at the steps of the
// window's life, their handlers.
//
// The delivery places and the certificates are lists whose record windows write inside the
// entity detail's open transaction (their save is a savepoint piece of it); their add and
// change buttons save the customer first while its row is being edited, and stop when that
// save did not write it. Switching the export to the point of sale off cancels the customer's
// pending exports with the save of the row, undone with it.
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Cliente_CND.h"
#include "partners/U_Entidade2_Cliente_Local_Entrega.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

using namespace orlex::partners;

namespace cliente_entrega {

// The columns of a delivery place that its update writes (all but the key).
const char *const ColunasLocal[] = {
    "CODIGO_CLIENTE",   "CODIGO_LOCAL",     "CEP",           "ENDERECO",
    "NUMERO",           "BAIRRO",           "CIDADE",        "UF",
    "CODIGO_CIDADE",    "TELEFONE",         "CNPJ_COBRANCA", "INSCRICAO_ESTADUAL",
    "NUMERO_MATRICULA", "ITINERARIO",       "RAZAO_SOCIAL",  "LATITUDE",
    "LONGITUDE",        "PONTO_REFERENCIA", "ID_PAIS"};

// Builds the update from ColunasLocal, pairing each column with a parameter of its own name: "CEP"
// becomes "CEP = :CEP". The row is found by the key's OLD_ parameter, the value it was read with.
QString ModificaLocal()
{
    QStringList pares;
    for (const char *c : ColunasLocal)
        pares << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    return QStringLiteral("UPDATE /*PRG#4366*/ ORLEX_FIN.LOCAL_ENTREGA SET ") +
           pares.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA");
}

// Puts the key first and then the same ColunasLocal, so a column added to that list enters the
// insert and the update together.
QString InsereLocal()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")};
    for (const char *c : ColunasLocal)
        colunas << QLatin1String(c);
    // The values are made from the finished column list, not written apart, so names and values
    // stay in the same order: "CEP" is the fourth column and ":CEP" the fourth value.
    QStringList valores;
    for (const QString &c : colunas)
        valores << u':' + c;
    return QStringLiteral("INSERT /*PRG#4366*/ INTO ORLEX_FIN.LOCAL_ENTREGA (") +
           colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           valores.join(QStringLiteral(", ")) + u')';
}

// CODIGO_PAIS, DESCRICAO_PAIS and MAPA are for display: the first two come from the country table,
// the last is a constant, and ColunasLocal leaves all three out of the writes. The outer join
// keeps a place without a country in the list. MAPA gives the grid the column that
// grd_LocalEntregaCellClick answers to.
const char *const SqlLocalEntrega =
    "SELECT /*PRG#4366*/ L.SEQUENCIAL_LOCAL_ENTREGA, L.CODIGO_CLIENTE, L.CODIGO_LOCAL, L.CEP,"
    " L.ENDERECO, L.NUMERO, L.BAIRRO, L.CIDADE, L.UF, L.CODIGO_CIDADE, L.TELEFONE,"
    " L.CNPJ_COBRANCA, L.INSCRICAO_ESTADUAL, L.NUMERO_MATRICULA, L.ITINERARIO, L.RAZAO_SOCIAL,"
    " L.LATITUDE, L.LONGITUDE, L.PONTO_REFERENCIA, L.ID_PAIS, P.CODIGO_PAIS,"
    " P.DESCRICAO DESCRICAO_PAIS, '@' MAPA"
    "  FROM ORLEX_FIN.LOCAL_ENTREGA L"
    "  LEFT JOIN ORLEX_FIS.PAIS P ON P.ID_PAIS = L.ID_PAIS"
    " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY L.SEQUENCIAL_LOCAL_ENTREGA";

// The head office of the network named by the parameter: the customer whose own CGC is its
// CGC_MATRIZ.
const char *const SqlMatriz = "SELECT C.CGC_MATRIZ, E.NOME"
                              "  FROM ORLEX_FIN.CLIENTE C"
                              "  JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                              " WHERE C.CGC_MATRIZ = :matriz AND C.CGC = C.CGC_MATRIZ";

// Every other member of the head office's network.
const char *const SqlFilial = "SELECT E.CPF_CNPJ, E.NOME, E.FANTASIA"
                              "  FROM ORLEX_FIN.CLIENTE C"
                              "  JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
                              " WHERE C.CGC_MATRIZ = :CGC_MATRIZ AND E.CPF_CNPJ <> :CGC_MATRIZ"
                              " ORDER BY E.NOME";

// The certificate with the latest expiry comes first.
const char *const SqlCND = "SELECT ID_CLIENTE_CND, CODIGO_CLIENTE, NUMERO, PROTOCOLO,"
                           " DATA_VALIDADE"
                           "  FROM ORLEX_FIN.CLIENTE_CND"
                           " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"
                           " ORDER BY DATA_VALIDADE DESC";

// The customer's exports of the point of sale's customer table.
const char *const ExportacoesDoCliente =
    "SELECT X.ID_TABELA_EXPORTAR FROM ORLEX_PDV.TABELA_EXPORTAR X"
    "  JOIN ORLEX_PDV.TABELA_BASE B ON B.ID_TABELA_BASE = X.ID_TABELA_BASE"
    " WHERE X.CHAVE = :CLIENTE AND B.TABLE_OWNER_TAVROLEN = 'ORLEX_FIN'"
    "   AND B.TABLE_NAME_TAVROLEN = 'CLIENTE'";

// Gives at least one row when an export of the customer that was not cancelled has the situation
// 'I'. There may be several rows; ExportacaoIntegrada asks just whether there is a value.
QString SqlIntegrada()
{
    return QStringLiteral("SELECT 1 FROM ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA V"
                          " WHERE V.DATA_CANCELAMENTO IS NULL AND V.SITUACAO_INTEGRACAO = 'I'"
                          "   AND V.ID_TABELA_EXPORTAR IN (") +
           QLatin1String(ExportacoesDoCliente) + u')';
}

// The statement does not look at SITUACAO_INTEGRACAO, so it has to run after SqlIntegrada found
// nothing, as permiteDesabilitarECF does. The two null tests leave earlier cancellations with the
// date and user they already have.
QString SqlCancelaPendentes()
{
    return QStringLiteral("UPDATE ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA"
                          "   SET DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER"
                          " WHERE DATA_CANCELAMENTO IS NULL AND USUARIO_CANCELAMENTO IS NULL"
                          "   AND ID_TABELA_EXPORTAR IN (") +
           QLatin1String(ExportacoesDoCliente) + u')';
}

bool Editando(TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

} // namespace cliente_entrega

using cliente_entrega::Editando;

// ---- Data sets ----------------------------------------------------------------------------

bool TF_Entidade2_Cliente::CriaConsultasEntrega()
{
    qryLocalEntrega =
        NovaQuery(this, "qryLocalEntrega", QLatin1String(cliente_entrega::SqlLocalEntrega));
    qryLocalEntrega->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    Upd_LocalEntrega = NovaAtualizacao(
        this, "Upd_LocalEntrega", qryLocalEntrega, cliente_entrega::InsereLocal(),
        cliente_entrega::ModificaLocal(),
        QStringLiteral("DELETE /*PRG#4366*/ FROM ORLEX_FIN.LOCAL_ENTREGA"
                       " WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA"));
    dsLocalEntrega = NovaFonte(this, "dsLocalEntrega", qryLocalEntrega);
    // The masks belong to the fields of the open query, so they are set after each opening rather
    // than once here.
    qryLocalEntrega->AfterOpen = [this](TDataSet *) {
        // The mask turns the letters to upper case and takes at most two: "sp" is kept as "SP".
        qryLocalEntrega->FieldByName(QStringLiteral("UF"))->SetEditMask(QStringLiteral(">ll"));
        // The middle part of the mask, 1, stores the hyphen with the value: 01310100 typed is kept
        // as "01310-100". Code that compares or searches this column has to expect the hyphen.
        qryLocalEntrega->FieldByName(QStringLiteral("CEP"))
            ->SetEditMask(QStringLiteral("00000\\-000;1;_"));
    };
    qryLocalEntrega->AfterInsert = [this](TDataSet *d) { qryLocalEntregaAfterInsert(d); };

    qryMatriz = NovaQuery(this, "qryMatriz", QLatin1String(cliente_entrega::SqlMatriz));
    qryMatriz->ParamByName(QStringLiteral("matriz"))->SetDataType(ftString);
    dsMatriz = NovaFonte(this, "dsMatriz", qryMatriz);
    qryMatriz->AfterOpen = [this](TDataSet *) {
        qryMatriz->FieldByName(QStringLiteral("CGC_MATRIZ"))->SetEditMask(MASK_CNPJ);
    };
    qryFilial = NovaQuery(this, "qryFilial", QLatin1String(cliente_entrega::SqlFilial));
    // The branches take their :CGC_MATRIZ from the current row of dsMatriz, so the list follows
    // the head office without being given a parameter by hand.
    qryFilial->SetDataSource(dsMatriz);
    dsFilial = NovaFonte(this, "dsFilial", qryFilial);

    qryCND = NovaQuery(this, "qryCND", QLatin1String(cliente_entrega::SqlCND));
    qryCND->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetDataType(ftFloat);
    // Update and delete look for the row by each value it was read with, not by the key alone, so
    // a certificate changed elsewhere in the meantime is not matched. A comparison with null does
    // not hold in SQL either, which is one more reason for qryCNDBeforePost to refuse empty
    // columns.
    const QString chaveAntiga = QStringLiteral(
        " WHERE ID_CLIENTE_CND = :OLD_ID_CLIENTE_CND AND CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"
        "   AND NUMERO = :OLD_NUMERO AND PROTOCOLO = :OLD_PROTOCOLO"
        "   AND DATA_VALIDADE = :OLD_DATA_VALIDADE");
    updCND = NovaAtualizacao(
        this, "updCND", qryCND,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_CND (ID_CLIENTE_CND, CODIGO_CLIENTE, NUMERO,"
                       " PROTOCOLO, DATA_VALIDADE) VALUES (:ID_CLIENTE_CND, :CODIGO_CLIENTE,"
                       " :NUMERO, :PROTOCOLO, :DATA_VALIDADE)"),
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE_CND SET ID_CLIENTE_CND = :ID_CLIENTE_CND,"
                       " CODIGO_CLIENTE = :CODIGO_CLIENTE, NUMERO = :NUMERO,"
                       " PROTOCOLO = :PROTOCOLO, DATA_VALIDADE = :DATA_VALIDADE") +
            chaveAntiga,
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_CND") + chaveAntiga);
    dsCND = NovaFonte(this, "dsCND", qryCND);
    qryCND->AfterInsert = [this](TDataSet *d) { qryCNDAfterInsert(d); };
    // The required columns are checked when the row is posted, so the check holds whichever
    // control or button caused the post.
    qryCND->BeforePost = [this](TDataSet *d) { qryCNDBeforePost(d); };
    // A write of either list the database refuses: the message, then the write abandoned
    // silently (the record window stays on the row; nothing of it is kept).
    for (TQuery *q : {qryLocalEntrega, qryCND})
        q->OnUpdateError = [](TDataSet *, EDatabaseError &, TUpdateKind, TUpdateAction &acao) {
            MessageDlg(QStringLiteral("Erro durante a gravação dos dados."), mtError, {mbOK}, 0);
            acao = uaFail;
        };
    return true;
}

// Each branch is a step at which this group has something to do; a step without a branch passes
// with no effect. A new step therefore needs its own branch here before the group takes part in
// it.
void TF_Entidade2_Cliente::PassoEntrega(TPassoCliente passo)
{
    switch (passo) {
    case TPassoCliente::CriaCND:
        // One certificate window is made here and serves the add, change and delete buttons until
        // LiberaSubformularios. The delivery places differ: their window is made anew for each
        // use.
        F_Entidade2_Cliente_CND = TF_Entidade2_Cliente_CND::Create(this);
        F_Entidade2_Cliente_CND->LigaFonte(dsCND);
        F_Entidade2_Cliente_CND->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
        break;
    case TPassoCliente::AbreLocalEntrega:
        // The export to the point of sale may be switched off only while the customer is not
        // integrated there (asked before the value the row held is changed).
        FExportaPdv = Campo("EXPORTAR_MODULO_PDV")->AsInteger();
        // FExportaPdv is the value kept at this step or at the last MudancaDados, not the one
        // being typed. With 0 kept, a change passes without a query; with 1 kept, each change asks
        // the database, and an integrated customer has the change aborted.
        Campo("EXPORTAR_MODULO_PDV")->OnValidate = [this](TField *) {
            if (FExportaPdv == 1 && ExportacaoIntegrada())
                Abort();
        };
        // The list is closed before its parameter changes because the new customer code takes
        // effect at the next opening.
        qryLocalEntrega->Close();
        qryLocalEntrega->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
        qryLocalEntrega->Open();
        break;
    case TPassoCliente::AbreCND:
        qryCND->Close();
        qryCND->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
        qryCND->Open();
        break;
    case TPassoCliente::MudancaDados:
        // The kept value is renewed with the data, otherwise the validation would go on judging by
        // the value of the row shown before.
        FExportaPdv = Campo("EXPORTAR_MODULO_PDV")->AsInteger();
        qryMatriz->Close();
        qryMatriz->ParamByName(QStringLiteral("matriz"))
            ->SetAsString(Campo("CGC_MATRIZ")->AsString());
        qryMatriz->Open();
        // Opened once; from then on the link to dsMatriz brings the branches of each new head
        // office.
        if (!qryFilial->Active())
            qryFilial->Open();
        break;
    case TPassoCliente::FechaListas:
        qryFilial->Close();
        qryFilial->Unprepare();
        qryLocalEntrega->Close();
        break;
    case TPassoCliente::LiberaSubformularios:
        delete F_Entidade2_Cliente_CND;
        // The pointer is cleared with the window, since qryCNDBeforePost reads it and takes null
        // to mean there is no control to focus.
        F_Entidade2_Cliente_CND = nullptr;
        break;
    default:
        break;
    }
}

// The row under edit is written before a child row that carries its code. GravaCliente is reached
// only while the row is in editing; otherwise the answer is true with nothing written. A false
// means the billing postal code was not found, and a database failure leaves as an exception, so
// in both cases the calling button goes no further.
bool TF_Entidade2_Cliente::ClienteGravadoParaFilho()
{
    return !EmEdicao() || GravaCliente();
}

// ---- Delivery places ----------------------------------------------------------------------

void TF_Entidade2_Cliente::qryLocalEntregaAfterInsert(TDataSet *)
{
    auto campo = [this](const char *c) { return qryLocalEntrega->FieldByName(QLatin1String(c)); };
    campo("CODIGO_CLIENTE")->SetAsFloat(CodigoCliente());
    // The number is drawn when the row is inserted, so a place that is then given up leaves a gap
    // in the sequence.
    const double chave = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_LOCAL_ENTREGA"));
    campo("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(chave);
    // The local code starts as the same number in text. The integer conversion matters: 1234567
    // gives "1234567", where the default text of a double would be "1.23457e+06".
    campo("CODIGO_LOCAL")->SetAsString(QString::number(qint64(chave)));
    const QVariant pais = ValorEntidade("ID_PAIS");
    campo("ID_PAIS")->SetValue(pais);
    // A new row has not been through the query's join, so the country's code and description are
    // fetched here for display. What gets saved is ID_PAIS. An entity without a country leaves all
    // three empty.
    if (!pais.isNull()) {
        const std::unique_ptr<TQuery> p =
            AbreConsulta(QStringLiteral("SELECT CODIGO_PAIS, DESCRICAO FROM ORLEX_FIS.PAIS"
                                        " WHERE ID_PAIS = :ID"),
                         {{QStringLiteral("ID"), pais}});
        if (!p->IsEmpty()) {
            campo("CODIGO_PAIS")->SetValue(p->Fields(0)->Value());
            campo("DESCRICAO_PAIS")->SetValue(p->Fields(1)->Value());
        }
    }
}

namespace cliente_entrega {

// The record window of a delivery place on the register's list: made for one use, its save
// a piece of the entity detail's open transaction. Opening errors other than a silent abort
// reach the error window.
void AbreLocal(TF_Entidade2_Cliente *cliente, bool novo)
{
    // The window is made without an owner, so this pointer alone frees it, also when opening it
    // fails.
    std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> janela(
        TF_Entidade2_Cliente_Local_Entrega::Create(nullptr));
    janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    janela->LigaFonte(cliente->dsLocalEntrega);
    try {
        if (novo)
            janela->NovoRegistro(cliente->qryLocalEntrega);
        else
            janela->AlteraRegistro(cliente->qryLocalEntrega);
    } catch (const EAbort &) {
    }
}

} // namespace cliente_entrega

void TF_Entidade2_Cliente::SpeedButton2Click(TObject *)
{
    // The button's state is tested in the handler because the popup menu and the grid's double
    // click come through here too, without pressing the button. The order counts: a disabled
    // button must not cause the customer to be saved.
    if (!SpeedButton2->Enabled() || !ClienteGravadoParaFilho())
        return;
    cliente_entrega::AbreLocal(this, true);
}

void TF_Entidade2_Cliente::SpeedButton4Click(TObject *)
{
    if (!SpeedButton4->Enabled() || !ClienteGravadoParaFilho())
        return;
    if (qryLocalEntrega->IsEmpty())
        return;
    cliente_entrega::AbreLocal(this, false);
}

// Deleting does not save the customer first, as adding and changing do. The window is made just
// for its ExcluiRegistro, which gets the data set directly, and no source is linked to it.
void TF_Entidade2_Cliente::SpeedButton5Click(TObject *)
{
    if (!SpeedButton5->Enabled())
        return;
    if (qryLocalEntrega->IsEmpty()) {
        Application->MessageBox(QStringLiteral("Não existe nenhum registro para ser excluído!"),
                                QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        return;
    }
    std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> janela(
        TF_Entidade2_Cliente_Local_Entrega::Create(nullptr));
    janela->FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
    janela->ExcluiRegistro(qryLocalEntrega);
}

void TF_Entidade2_Cliente::grd_LocalEntregaDblClick(TObject *Sender)
{
    // The double click takes the button's path, so the same tests and the same save of the
    // customer apply.
    SpeedButton4Click(Sender);
}

void TF_Entidade2_Cliente::grd_LocalEntregaCellClick(TColumn *Column)
{
    // The column may come as null, so that is tested before its name is read. Clicks outside MAPA,
    // or on an empty list, do nothing.
    if (!Column || Column->FieldName() != u"MAPA" || qryLocalEntrega->IsEmpty())
        return;
    const QString lat = qryLocalEntrega->FieldByName(QStringLiteral("LATITUDE"))->AsString();
    const QString lon = qryLocalEntrega->FieldByName(QStringLiteral("LONGITUDE"))->AsString();
    // Both coordinates are needed; one of them alone, or just spaces, ends in the message and no
    // map is opened.
    if (lat.trimmed().isEmpty() || lon.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Os campos Latitude e Longitude precisam estar "
                                  "informados para que seja possível Visualizar a Localização "
                                  "no Mapa."),
                   mtWarning, {mbOK}, 0);
        return;
    }
    AbreEnderecoWeb(EnderecoMapa(lat.trimmed(), lon.trimmed()));
}

void TF_Entidade2_Cliente::popLocalEntregaAdicionaClick(TObject *Sender)
{
    SpeedButton2Click(Sender);
}

void TF_Entidade2_Cliente::popLocalEntregaModificaClick(TObject *Sender)
{
    SpeedButton4Click(Sender);
}

void TF_Entidade2_Cliente::popLocalEntregaExcluiClick(TObject *Sender)
{
    SpeedButton5Click(Sender);
}

// ---- Suframa ------------------------------------------------------------------------------

void TF_Entidade2_Cliente::SuframaClick(TObject *)
{
    // A click that arrives while another tab is shown is ignored; otherwise it could put the row
    // into editing and clear the rates.
    if (PageControl1->ActivePage() != tabSuframa)
        return;
    const bool beneficio = DBCheckBox7->Checked() || DBCheckBox8->Checked();
    // Either box alone is enough to keep both rates. With neither checked the rates are emptied,
    // so none remains without its benefit, and the row has to be in editing before its fields can
    // be written.
    if (!beneficio) {
        if (!EmEdicao())
            qryCliente->Edit();
        Campo("ALIQUOTA_PIS")->Clear();
        Campo("ALIQUOTA_COFINS")->Clear();
    }
    DBNumEdit1->SetEnabled(beneficio);
    DBNumEdit2->SetEnabled(beneficio);
}

// ---- Point of sale (ECF) ------------------------------------------------------------------

void TF_Entidade2_Cliente::habilitaDesabilitaECF(bool habilita)
{
    // The discount is zeroed just when an existing row is in editing. For a new row, as when
    // qryClienteAfterInsert calls this, or for a row being browsed, the change is limited to the
    // edit's read-only state and colour.
    if (!habilita && qryCliente->State() == dsEdit)
        Campo("DESCONTO_VENDA_ECF")->SetAsFloat(0);
    edtDescontoVendaECF->SetReadOnly(!habilita);
    edtDescontoVendaECF->SetColor(habilita ? clWindow : clBtnFace);
}

bool TF_Entidade2_Cliente::ExportacaoIntegrada()
{
    // The query selects a constant 1, so a null result means no row, which is no integrated
    // export.
    if (ValorDaConsulta(cliente_entrega::SqlIntegrada(),
                        {{QStringLiteral("CLIENTE"), CodigoCliente()}})
            .isNull())
        return false;
    // The focus goes back to the check box before the message, so the user returns to the option
    // that was refused.
    if (!cbExportarParaModuloPDV->Focused() && cbExportarParaModuloPDV->CanFocus())
        cbExportarParaModuloPDV->SetFocus();
    MessageDlg(QStringLiteral("Este cliente já foi integrado no módulo PDV e esta opção não "
                              "poderá ser alterada!"),
               mtWarning, {mbOK}, 0);
    return true;
}

bool TF_Entidade2_Cliente::permiteDesabilitarECF()
{
    // Asked before the row is posted: the value the row was read with.
    if (Campo("EXPORTAR_MODULO_PDV")->OldValue().toInt() != 1)
        return true;
    // The false makes qryClienteBeforePost abort the post, so the row is not written with the
    // export switched off.
    if (ExportacaoIntegrada())
        return false;
    // The code is copied into the queued write because that write runs later, from GravaCliente,
    // once the row has been applied. Running it here would cancel exports for a post that a later
    // check may still refuse.
    const double cliente = CodigoCliente();
    GravaComCliente([cliente] {
        ExecutaComando(cliente_entrega::SqlCancelaPendentes(),
                       {{QStringLiteral("CLIENTE"), cliente}});
    });
    return true;
}

void TF_Entidade2_Cliente::cbExportarParaModuloPDVClick(TObject *)
{
    habilitaDesabilitaECF(cbExportarParaModuloPDV->Checked());
}

// ---- Debt clearance certificates (CND) -----------------------------------------------------

void TF_Entidade2_Cliente::qryCNDAfterInsert(TDataSet *)
{
    qryCND->FieldByName(QStringLiteral("ID_CLIENTE_CND"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE_CND")));
    qryCND->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(CodigoCliente());
    // The expiry starts 30 days after the server's date with the time dropped: 10 March at 14:30
    // gives 9 April at midnight.
    qryCND->FieldByName(QStringLiteral("DATA_VALIDADE"))
        ->SetAsDateTime(DateOf(IncDay(PegaDataServidor(), 30)));
}

void TF_Entidade2_Cliente::qryCNDBeforePost(TDataSet *)
{
    TF_Entidade2_Cliente_CND *janela = F_Entidade2_Cliente_CND;
    // Abort throws, so the first column that fails ends the checks and the post. Without a window
    // there is no control to focus, and the message alone is shown.
    auto recusa = [janela](const char *texto, TWinControl *foco) {
        MessageDlg(QString::fromUtf8(texto), mtWarning, {mbOK}, 0);
        if (foco && !foco->Focused() && foco->CanFocus())
            foco->SetFocus();
        Abort();
    };
    if (qryCND->FieldByName(QStringLiteral("NUMERO"))->AsString().trimmed().isEmpty())
        recusa("ATENÇÃO! É necessário informar o Número da CND, por favor verifique.",
               janela ? janela->edtNome : nullptr);
    if (qryCND->FieldByName(QStringLiteral("PROTOCOLO"))->AsString().trimmed().isEmpty())
        recusa("ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique.",
               janela ? janela->edtProtocolo : nullptr);
    TField *validade = qryCND->FieldByName(QStringLiteral("DATA_VALIDADE"));
    // A date of zero or less counts as not filled in, the same as null.
    if (validade->IsNull() || validade->AsFloat() <= 0)
        recusa("ATENÇÃO! É necessário informar a Data de Validade, por favor verifique.",
               janela ? janela->edtDataValidade : nullptr);
}

void TF_Entidade2_Cliente::btnIncluirCNDClick(TObject *)
{
    if (!btnIncluirCND->Enabled() || !ClienteGravadoParaFilho())
        return;
    F_Entidade2_Cliente_CND->NovoRegistro(qryCND);
}

void TF_Entidade2_Cliente::btnAlterarCNDClick(TObject *)
{
    if (!btnAlterarCND->Enabled() || !ClienteGravadoParaFilho())
        return;
    // Tested after the customer's save, so an empty list still lets that save happen but opens no
    // window.
    if (qryCND->IsEmpty())
        return;
    F_Entidade2_Cliente_CND->AlteraRegistro(qryCND);
}

void TF_Entidade2_Cliente::btnExcluiCNDClick(TObject *)
{
    // Unlike the delete of a delivery place, this one saves the customer first when its row is in
    // editing.
    if (!btnExcluiCND->Enabled() || !ClienteGravadoParaFilho())
        return;
    if (qryCND->IsEmpty())
        return;
    F_Entidade2_Cliente_CND->ExcluiRegistro(qryCND, true, 0);
}

void TF_Entidade2_Cliente::grdCNDDblClick(TObject *Sender)
{
    // The empty list is tested before the button's handler, which would otherwise save the
    // customer and then find nothing to change.
    if (!qryCND->IsEmpty())
        btnAlterarCNDClick(Sender);
}
