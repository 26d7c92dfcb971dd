#include "collection/U_Cheque_Detalhe.h"

#include "collection/BloqueioCliente.h"
#include "collection/U_Cheque.h"
#include "collection/U_LeitorCheque.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

ORLEX_HANDLERS(TF_Cheque_Detalhe, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose),
               ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_ConfigurarClick),
               ORLEX_HANDLER(B_CodigoBarraClick), ORLEX_HANDLER(E_BancoExit),
               ORLEX_HANDLER(E_ClienteExit), ORLEX_HANDLER(E_AgenteExit),
               ORLEX_HANDLER(E_MoedaExit), ORLEX_HANDLER(E_ValorExit),
               ORLEX_HANDLER(E_VencimentoOriginalExit), ORLEX_HANDLER(E_CodigoBarraExit))

namespace {

double Configuracao(const char *coluna)
{
    const QVariant v = PegaConfiguracao(QLatin1String(coluna));
    return v.isNull() ? 0 : v.toDouble();
}

bool MoedaConfigurada(double codigo)
{
    return codigo == Configuracao("MOEDA_NACIONAL") ||
           codigo == Configuracao("MOEDA_ESTRANGEIRA1") ||
           codigo == Configuracao("MOEDA_ESTRANGEIRA2");
}

// The focus goes back to a field the user can reach.
void Foca(TWinControl *controle)
{
    if (controle->Enabled() && controle->Visible())
        controle->SetFocus();
}

} // namespace

TF_Cheque_Detalhe::TF_Cheque_Detalhe(TComponent *owner) : TF_DetailGrid2(owner)
{
    Leitor = new TLeitorCheque(this);
    Leitor->OnLeitura = [this](const QString &pacote) {
        if (Screen->ActiveForm() == this)
            RecebeLeitura(pacote);
    };
}

bool TF_Cheque_Detalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

bool TF_Cheque_Detalhe::Inserindo() const
{
    return MainTable && MainTable->State() == dsInsert;
}

void TF_Cheque_Detalhe::Escrevivel(TDBEdit *edit, bool escrevivel)
{
    edit->SetReadOnly(!escrevivel);
    edit->SetColor(escrevivel ? clWindow : clBtnFace);
}

void TF_Cheque_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = E_Cheque;
    TF_DetailGrid2::FormShow(Sender);
    if (Lista)
        MainTable = Lista->Q_Cheque;
    utiliza_leitor_cheque = UtilizaLeitorCheque() ? 1 : 0;
    plano_contas_unificado = Configuracao("PLANO_CONTAS_UNIFICADO") == 1 ? 1 : 0;
    const bool leitor = utiliza_leitor_cheque == 1;
    if (MainTable->State() == dsEdit) {
        for (TDBEdit *e : {E_Valor, E_VencimentoOriginal, E_Cliente, E_Agente, E_Emitente, E_Banco,
                           E_Agencia, E_Conta, E_Cheque, E_Empresa, E_Moeda})
            Escrevivel(e, false);
        for (TDBEdit *e : {E_Cliente, E_Agente, E_Emitente})
            e->SetEnabled(false);
        Escrevivel(E_Vencimento, true);
    } else if (MainTable->State() == dsInsert) {
        for (TDBEdit *e :
             {E_Valor, E_VencimentoOriginal, E_Cliente, E_Agente, E_Emitente, E_Empresa, E_Moeda})
            Escrevivel(e, true);
        for (TDBEdit *e : {E_Cliente, E_Agente, E_Emitente})
            e->SetEnabled(true);
        for (TDBEdit *e : {E_Banco, E_Agencia, E_Conta, E_Cheque})
            Escrevivel(e, !leitor);
    }
    B_Configurar->SetVisible(leitor);
    Led_Leitor->SetVisible(leitor);
    Escrevivel(E_CodigoBarra, false);
    if (leitor) {
        Leitor->Configura();
        Tipo_Leitor = Leitor->TipoLeitor();
        if (Tipo_Leitor == u"L") {
            Escrevivel(E_CodigoBarra, Inserindo());
            B_CodigoBarra->SetEnabled(false);
        } else {
            B_CodigoBarra->SetEnabled(Inserindo());
        }
        if (Inserindo())
            Foca(E_CodigoBarra);
    } else {
        B_CodigoBarra->SetEnabled(false);
    }
    if (Editando()) {
        const bool alteraData = Configuracao("ALTERAR_EMISSAO_CHEQUE") == 1;
        E_Data->SetReadOnly(!alteraData);
        E_Data->SetColor(alteraData ? clWindow : clMenu);
    }
    MostraCotacao();
    L_Empenho->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                      : QStringLiteral("Empenho"));
}

// "Cotação Dia" only for a currency set and none of the three configured.
void TF_Cheque_Detalhe::MostraCotacao()
{
    TField *moeda = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"));
    const bool estrangeira = !moeda->IsNull() && !MoedaConfigurada(moeda->AsFloat());
    L_Cotacao->SetVisible(estrangeira);
    E_Cotacao->SetVisible(estrangeira);
}

void TF_Cheque_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    if (utiliza_leitor_cheque == 1)
        Leitor->Fecha();
}

void TF_Cheque_Detalhe::B_GravaClick(TObject *Sender)
{
    ExecutaOnExit();
    if (MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar um cliente!"), mtWarning, {mbOK}, 0);
        Abort();
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Cheque_Detalhe::B_ConfigurarClick(TObject *)
{
    Leitor->Fecha();
    Leitor->Configura(false);
}

void TF_Cheque_Detalhe::B_CodigoBarraClick(TObject *)
{
    SetActiveControl(nullptr);
    E_CodigoBarra->SetReadOnly(false);
    E_CodigoBarra->SetColor(clWhite);
    Foca(E_CodigoBarra);
}

void TF_Cheque_Detalhe::RecebeLeitura(const QString &pacote)
{
    if (!Inserindo())
        return;
    TLeituraCheque leitura;
    try {
        leitura = LeCodigoCheque(pacote);
    } catch (const std::exception &) {
        MessageDlg(QStringLiteral("Erro na leitura do cheque!"), mtError, {mbOK}, 0);
        return;
    }
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    campo("CODIGO_BANCO")->SetAsString(leitura.Banco);
    campo("BANCO")->SetAsVariant(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                       QStringLiteral("CODIGO_BANCO"), QString(), leitura.Banco.toDouble()));
    campo("CODIGO_AGENCIA")->SetAsString(leitura.Agencia);
    campo("NUMERO_CHEQUE")->SetAsString(leitura.NumeroCheque);
    campo("NUMERO_CONTA")->SetAsString(leitura.Conta);
    campo("CODIGO_BARRA")->SetAsString(leitura.Codigo);
    Foca(E_Agente);
}

void TF_Cheque_Detalhe::E_BancoExit(TObject *)
{
    if (!Editando())
        return;
    TField *banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"));
    MainTable->FieldByName(QStringLiteral("BANCO"))
        ->SetAsVariant(banco->IsNull()
                           ? QVariant()
                           : PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"),
                                            QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                            QString(), banco->AsFloat()));
}

void TF_Cheque_Detalhe::E_ClienteExit(TObject *)
{
    if (!Editando())
        return;
    TField *cliente = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    MainTable->FieldByName(QStringLiteral("CLIENTE"))
        ->SetAsVariant(cliente->IsNull() ? QVariant()
                                         : PegaValorCampo(QStringLiteral("ORLEX_FIN.CLIENTE"),
                                                          QStringLiteral("RAZAO_SOCIAL"),
                                                          QStringLiteral("CODIGO_CLIENTE"),
                                                          QString(), cliente->AsFloat()));
    if (!cliente->IsNull() &&
        orlex::collection::EstadoBloqueioCliente(cliente->AsFloat()).Bloqueado()) {
        MessageDlg(QStringLiteral("Não é possível realizar esta operação com um cliente "
                                  "bloqueado !"),
                   mtError, {mbOK}, 0);
        Foca(E_Cliente);
        Abort();
    }
}

void TF_Cheque_Detalhe::E_AgenteExit(TObject *)
{
    if (!Editando())
        return;
    TField *agente = MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"));
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"))
        ->SetAsVariant(agente->IsNull() ? QVariant()
                                        : PegaValorCampo(QStringLiteral("ORLEX_FIN.REPRESENTANTE"),
                                                         QStringLiteral("RAZAO_SOCIAL"),
                                                         QStringLiteral("CODIGO_REPRESENTANTE"),
                                                         QString(), agente->AsFloat()));
    MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Clear();
    MainTable->FieldByName(QStringLiteral("CLIENTE"))->Clear();
    Foca(E_Cliente);
}

void TF_Cheque_Detalhe::E_MoedaExit(TObject *)
{
    if (!Editando())
        return;
    TField *moeda = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"));
    if (moeda->IsNull()) {
        MessageDlg(QStringLiteral("Moeda Inválida!"), mtWarning, {mbOK}, 0);
        Foca(E_Moeda);
        Abort();
    }
    const QVariant descricao =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_INDICE"), QString(), moeda->AsFloat());
    if (descricao.isNull() || !MoedaConfigurada(moeda->AsFloat())) {
        MessageDlg(QStringLiteral("Moeda inválida!"), mtWarning, {mbOK}, 0);
        Foca(E_Moeda);
        Abort();
    }
    MainTable->FieldByName(QStringLiteral("DESCRICAO_INDICE"))->SetAsVariant(descricao);
    MostraCotacao();
}

void TF_Cheque_Detalhe::E_ValorExit(TObject *)
{
    if (!Inserindo())
        return;
    const QVariant valor = MainTable->FieldByName(QStringLiteral("VALOR"))->AsVariant();
    MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->SetAsVariant(valor);
    MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->SetAsVariant(valor);
}

void TF_Cheque_Detalhe::E_VencimentoOriginalExit(TObject *)
{
    if (!Inserindo())
        return;
    MainTable->FieldByName(QStringLiteral("VENCIMENTO"))
        ->SetAsVariant(MainTable->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->AsVariant());
    Foca(E_Portador);
}

void TF_Cheque_Detalhe::E_CodigoBarraExit(TObject *)
{
    if (utiliza_leitor_cheque == 1 && !E_CodigoBarra->ReadOnly())
        RecebeLeitura(E_CodigoBarra->Text());
    const QString codigo = LimpaCMC7(E_CodigoBarra->Text());
    if (Inserindo() && !codigo.isEmpty() && codigo.size() != 30) {
        MessageDlg(QStringLiteral("Quantidade de caracteres inválida para o código de barras !"),
                   mtError, {mbOK}, 0);
        Foca(E_CodigoBarra);
        Abort();
    }
    if (B_CodigoBarra->Enabled())
        Escrevivel(E_CodigoBarra, false);
}
