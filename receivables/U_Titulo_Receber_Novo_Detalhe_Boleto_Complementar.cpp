/*
 * Runs the dialog that generates a complementary or substitute title from the one shown in the
 * detail window, and the two detail buttons that open it. AbreComplemento checks the title's
 * situation, shows the dialog modally and then refreshes the detail. FormShow proposes values from
 * the detail's current record, the exit and search handlers keep codes, names and the account key
 * in step, and Grava sends them as one request. From then on the same button undoes the
 * generation, while printing and detail look up the generated title in the database again.
 * FTituloApi must be set before the PlugBoleto queries open.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "banking/RegistroBoletoApiInterface.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloComplementar.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"

#include <cmath>
#include <memory>
#include <vector>

// Holds the dialog just while AbreComplemento shows it, and is null again before the dialog is
// deleted.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar
    *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_GravarClick),
               ORLEX_HANDLER(b_imprimeClick), ORLEX_HANDLER(b_detalheClick),
               ORLEX_HANDLER(edtContaContabilExit), ORLEX_HANDLER(edtEspecieCobrancaExit),
               ORLEX_HANDLER(edtBancoEnter), ORLEX_HANDLER(edtBancoExit),
               ORLEX_HANDLER(edtContaCorrenteEnter), ORLEX_HANDLER(edtContaCorrenteExit),
               ORLEX_HANDLER(btnContaContabilClick), ORLEX_HANDLER(btnEspecieCobrancaClick),
               ORLEX_HANDLER(btnBancoClick), ORLEX_HANDLER(btnContaCorrenteClick),
               ORLEX_HANDLER(cxRadioGroupValorClick), ORLEX_HANDLER(EditKeyDown))

using namespace orlex::receivables;
using orlex::frame::NovaConsulta;

namespace {

// B_GravarClick compares the button's caption with these texts to choose between saving and
// undoing, so the captions are state as well as wording and must be set from these constants.
const QString CaptionGravar = QStringLiteral("&Gravar");
const QString CaptionDesfazer = QStringLiteral("&Desfazer");
// Shown when the hook that would open or print the boleto has not been assigned.
const QString SemEmissao =
    QStringLiteral("A emissão do boleto ainda não está disponível nesta versão.");

// Zero stands for "no code" and becomes an empty field instead of "0"; Numero turns the empty
// field back into 0. Other values are written without decimals or exponent, so 1234567 gives
// "1234567".
QString Texto(double v)
{
    return v == 0 ? QString() : QString::number(v, 'f', 0);
}

// Returns the first column of the first row. No row and a null column both give a null QVariant,
// which callers read as "not found" or, through toInt, as 0.
QVariant Primeiro(const QStringList &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    return q->IsEmpty() || q->Fields(0)->IsNull() ? QVariant() : q->Fields(0)->Value();
}

// Runs a search in the shared search window, whose query is reused, so it is closed and given its
// new text before the parameters are bound. The :WordSearch parameter of the texts is not among
// params. Callers take a null result as "nothing chosen".
QVariant Pesquisa(const QString &sql, int coluna,
                  const std::vector<std::pair<QString, QVariant>> &params = {})
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    // Columns count from 1: the species search lists the code first and passes 1, the bank search
    // lists name and code and passes 2.
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

// Focus is asked for just where it can be taken; edtBanco, for example, may be disabled by
// HabilitaBanco when Grava wants to send the user there.
void Foca(TWinControl *c)
{
    if (c->CanFocus())
        c->SetFocus();
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent *owner)
    : TF_Consult_Form5(owner)
{
    // Null when the owner is not a title detail window. Campo then answers null and the other uses
    // of Detalhe test it first.
    Detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(owner);
    // The three queries are created closed and fill their parameters in BeforeOpen, so each
    // opening takes the current FTituloApi and today's date. Whoever opens them sets FTituloApi
    // first.
    Q_ParametrosPlugBoleto =
        NovaConsulta(this, QStringLiteral("Q_ParametrosPlugBoleto"), TextoParametrosBoletoApi());
    Q_ParametrosPlugBoleto->BeforeOpen = [this](TDataSet *) {
        Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("OPCAO_VALOR"))->SetAsInteger(0);
        Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("DATA_BASE"))
            ->SetAsDate(std::floor(double(Date())));
        Q_ParametrosPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))
            ->SetAsFloat(FTituloApi);
    };
    Q_Obs_Banco = NovaConsulta(this, QStringLiteral("Q_Obs_Banco"), TextoObsBancoBoletoApi());
    // Takes the bank and account from the current row of Q_ParametrosPlugBoleto, so that query
    // must be opened first; closed or empty, it yields 0 for both. CODIGO_BANCO is read as text,
    // and text that is no number also becomes 0.
    Q_Obs_Banco->BeforeOpen = [this](TDataSet *) {
        const bool dados = Q_ParametrosPlugBoleto->Active() && !Q_ParametrosPlugBoleto->IsEmpty();
        Q_Obs_Banco->ParamByName(QStringLiteral("BANCO"))
            ->SetAsFloat(dados ? StrToFloatDef(Q_ParametrosPlugBoleto
                                                   ->FieldByName(QStringLiteral("CODIGO_BANCO"))
                                                   ->AsString(),
                                               0)
                               : 0);
        Q_Obs_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            ->SetAsFloat(dados ? Q_ParametrosPlugBoleto
                                     ->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))
                                     ->AsFloat()
                               : 0);
    };
    Q_SolicitaPlugBoleto =
        NovaConsulta(this, QStringLiteral("Q_SolicitaPlugBoleto"), TextoSolicitaBoletoApi());
    Q_SolicitaPlugBoleto->BeforeOpen = [this](TDataSet *) {
        Q_SolicitaPlugBoleto->ParamByName(QStringLiteral("TITULO_RECEBER"))->SetAsFloat(FTituloApi);
    };
}

// Reads the detail's current record at the moment of the call. A missing detail, table or field
// and a null value all give a null QVariant, which callers turn into 0 or an empty text, so none
// of them needs a test of its own.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Campo(const char *nome) const
{
    if (!Detalhe || !Detalhe->MainTable)
        return {};
    TField *f = Detalhe->MainTable->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// The original title's key, not the generated one's; 0 when there is no record to read.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TituloTrabalhado() const
{
    return Campo("SEQUENCIAL_TITULO_RECEBER").toDouble();
}

double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Numero(TEdit *edit) const
{
    bool ok = false;
    const double v = edit->Text().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// The caption set here decides what the next click of B_Gravar does. Printing and detail need a
// generated title, so they are enabled together with "&Desfazer".
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Estado(bool gerado)
{
    B_Gravar->SetCaption(gerado ? CaptionDesfazer : CaptionGravar);
    b_detalhe->SetEnabled(gerado);
    b_imprime->SetEnabled(gerado);
    B_Gravar->SetEnabled(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::MostraValor()
{
    // Index 0 shows the open value and any other index the updated one. Grava applies the same
    // test to the request, so both must change together for the amount shown to match the one
    // generated.
    const bool atualizado = cxRadioGroupValor->ItemIndex() != 0;
    txtValor->SetCaption(FormatFloat(QStringLiteral("###,###,##0.00"),
                                     Campo(atualizado ? "VALOR_ATUALIZADO" : "VALOR_ABERTO")
                                         .toDouble()));
}

// The proposal read from the detail's title: customer, commitment, species, bank and account
// (the correspondent's when the title has one), value, due date not before today, the next
// free number.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(TObject *)
{
    B_Localiza->SetVisible(false);
    txtCliente->SetCaption(Texto(Campo("CODIGO_CLIENTE").toDouble()) + QStringLiteral(" - ") +
                           Campo("RAZAO_SOCIAL_CLIENTE").toString());
    edtContaContabil->SetText(Texto(Campo("CODIGO_EMPENHO").toDouble()));
    txtDescricaoContaContabil->SetCaption(Campo("DESCRICAO_EMPENHO").toString());
    edtEspecieCobranca->SetText(Texto(Campo("ID_ESPECIE_COBRANCA").toDouble()));
    txtDescricaoEspecieCobranca->SetCaption(Campo("DESCRICAO_ESPECIE_COBRANCA").toString());
    // Bank, number and key are taken from the same side, because Grava refuses a key whose account
    // lies at another bank.
    if (Campo("BANCO_CORRESPONDENTE").toDouble() != 0) {
        edtBanco->SetText(Texto(Campo("BANCO_CORRESPONDENTE").toDouble()));
        edtContaCorrente->SetText(Texto(Campo("NUMERO_CONTA_CORRES").toDouble()));
        v_sequencial_conta_corrente = Campo("SEQ_CONTA_CORRESPONDENTE").toDouble();
    } else {
        edtBanco->SetText(Texto(Campo("CODIGO_BANCO").toDouble()));
        edtContaCorrente->SetText(Texto(Campo("NUMERO_CONTA").toDouble()));
        v_sequencial_conta_corrente = Campo("SEQUENCIAL_CONTA_CORRENTE").toDouble();
    }
    txtDescricaoBanco->SetCaption(Campo("NOME_BANCO").toString());
    txtDescricaoContaCorrente->SetCaption(Campo("NOME_CONTA_CORRENTE").toString());
    // Old and new bank start equal, so no change of bank is seen until the user enters a different
    // one.
    NewCodBanco = OldCodBanco = Numero(edtBanco);
    // Without a selection the updated value is preset; a choice already made is kept.
    if (cxRadioGroupValor->ItemIndex() < 0)
        cxRadioGroupValor->SetItemIndex(1);
    MostraValor();
    // Both dates lose their time of day before the comparison. Due on day 44990 and shown on
    // 45000.6, the proposal is 45000; due on 45010 it stays 45010. A null due date reads as 0 and
    // so becomes today.
    const TDateTime hoje = std::floor(PegaDataServidor());
    const TDateTime vencimento = std::floor(Campo("DATA_VENCIMENTO").toDouble());
    edtDataVencimento->SetDate(hoje > vencimento ? hoje : vencimento);
    // The number is a proposal: Grava sends the text of edtTitulo, which the user may have
    // changed.
    v_numero_titulo = ProximoNumeroTitulo(TituloTrabalhado());
    edtTitulo->SetText(v_numero_titulo);
    FGerado = 0;
    Estado(false);
    Foca(edtTitulo);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormClose(TObject *, TCloseAction &)
{
    Q_ParametrosPlugBoleto->Close();
    Q_Obs_Banco->Close();
    Q_SolicitaPlugBoleto->Close();
}

// F3 presses the search button that belongs to the field. Other senders find no button, and a
// disabled one is not pressed, so F3 cannot get round the bank lock set by HabilitaBanco.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::EditKeyDown(TObject *Sender, int &Key,
                                                                     TShiftState)
{
    if (Key != VK_F3)
        return;
    TSpeedButton *botao = Sender == edtContaContabil     ? btnContaContabil
                          : Sender == edtEspecieCobranca ? btnEspecieCobranca
                          : Sender == edtBanco           ? btnBanco
                          : Sender == edtContaCorrente   ? btnContaCorrente
                                                         : nullptr;
    if (botao && botao->Enabled())
        botao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick(TObject *)
{
    MostraValor();
}

// ---- Accounting account ----------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit(TObject *)
{
    // An empty account is accepted without a check; just the old description is removed.
    const QString codigo = edtContaContabil->Text().trimmed();
    if (codigo.isEmpty()) {
        txtDescricaoContaContabil->SetCaption(QString());
        return;
    }
    const double conta = Numero(edtContaContabil);
    txtDescricaoContaContabil->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_EMPENHO"), QString(), conta)
            .toString());
    // With the unified chart of accounts the code must also pass the detail's own verification,
    // which runs before the query below.
    const bool unificado = Detalhe && Detalhe->plano_contas_unificado == 1;
    if (unificado)
        Detalhe->verifica_conta_contabil(conta);
    QStringList sql = {QStringLiteral("SELECT E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO"),
                       QStringLiteral("  FROM ORLEX_GER.EMPENHO E")};
    std::vector<std::pair<QString, QVariant>> params{{QStringLiteral("CONTA"), conta}};
    // Accepts accounts of the title's company and of the companies it is registered under as a
    // branch, provided they have no child accounts. If company 3 is a branch of company 1,
    // accounts of both 3 and 1 qualify.
    if (unificado) {
        sql << QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO")
            << QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CONTA")
            << QStringLiteral("   AND (CC.CODIGO_EMPRESA = :EMPRESA")
            << QStringLiteral("        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
                              " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))")
            << QStringLiteral("   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_EMPRESA,"
                              " CC.CONTA) = 0");
        // Added just together with the text that contains :EMPRESA, so that the parameters bound
        // below match those in the statement.
        params.emplace_back(QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA"));
    } else {
        sql << QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CONTA");
    }
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    QString aviso;
    // An account the query does not return is reported as deactivated, the same as ATIVO 0. The
    // financial type is looked at just after that, when a row is known to exist.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
        aviso = unificado ? QStringLiteral("Conta Contábil Desativada!!")
                          : QStringLiteral("Empenho Desativado!!");
    else if (q->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger() == 0)
        aviso = unificado ? QStringLiteral("Conta Contábil não ativada para Financeiro!!")
                          : QStringLiteral("Empenho não ativado para Financeiro!!");
    // Abort also ends a caller such as btnContaContabilClick, so an account picked in the search
    // is held to the same rules as a typed one.
    if (!aviso.isEmpty()) {
        MessageDlg(aviso, mtWarning, {mbOK}, 0);
        Foca(edtContaContabil);
        Abort();
    }
}

// Offers active, financial accounts of groups 'R' and 'I', with the same company and no-children
// conditions as edtContaContabilExit under the unified chart, so that the list does not offer what
// the exit check would refuse on those grounds.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaContabilClick(TObject *)
{
    QString sql = QStringLiteral(
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"\n"
        "  FROM ORLEX_GER.EMPENHO E\n"
        "  JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
        " WHERE G.TIPO IN ('R', 'I')\n"
        "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        "   AND UPPER(E.DESCRICAO) LIKE :WordSearch\n");
    std::vector<std::pair<QString, QVariant>> params;
    if (Detalhe && Detalhe->plano_contas_unificado == 1) {
        sql += QStringLiteral(
            "   AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA FROM ORLEX_FIS.CONTA_CONTABIL CC\n"
            "        WHERE (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT"
            " F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
            "          AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_EMPRESA, CC.CONTA)"
            " = 0)\n");
        params.emplace_back(QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA"));
    }
    sql += QStringLiteral(" ORDER BY 2");
    // Column 2 is the account code; the description comes first just for reading.
    const QVariant escolha = Pesquisa(sql, 2, params);
    if (escolha.isNull())
        return;
    edtContaContabil->SetText(escolha.toString());
    // Setting the text does not count as leaving the field, so the exit handler is called by hand
    // to fill the description and check the code.
    edtContaContabilExit(edtContaContabil);
}

// ---- Collection species ------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::HabilitaBanco(bool habilitado)
{
    // Field, search button and colour change together; leaving the button enabled would let the
    // user replace a bank fixed by the species.
    edtBanco->SetEnabled(habilitado);
    btnBanco->SetEnabled(habilitado);
    edtBanco->SetColor(habilitado ? clWindow : clBtnFace);
}

// Number, name and key go together. A key of 0 means that no account is held, and Grava then looks
// one up by the number in the field.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::LimpaConta()
{
    edtContaCorrente->SetText(QString());
    txtDescricaoContaCorrente->SetCaption(QString());
    v_sequencial_conta_corrente = 0;
}

// Applies the rules of the chosen species. An empty field frees the bank and keeps the account; an
// unknown code leaves a blank description, clears the account and frees the bank.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit(TObject *)
{
    if (edtEspecieCobranca->Text().trimmed().isEmpty()) {
        txtDescricaoEspecieCobranca->SetCaption(QStringLiteral("< Todos >"));
        HabilitaBanco(true);
        return;
    }
    auto q = NovaConsulta({QStringLiteral("SELECT DESCRICAO, TIPO, CODIGO_BANCO"
                                          "  FROM ORLEX_FIN.ESPECIE_COBRANCA"
                                          " WHERE ID_ESPECIE_COBRANCA = :ESPECIE")});
    q->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(Numero(edtEspecieCobranca));
    q->Open();
    txtDescricaoEspecieCobranca->SetCaption(
        q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    // The account belonged to the earlier choice, so it is dropped before the bank may change.
    LimpaConta();
    // TIPO is trimmed because a fixed-width column would return it padded with spaces.
    const bool cobranca = !q->IsEmpty() &&
                          q->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() == u"CO";
    // A species of type "CO" imposes its bank and locks the field, but not when the title has a
    // correspondent bank, whose account FormShow proposed.
    if (cobranca && Campo("BANCO_CORRESPONDENTE").toDouble() == 0) {
        edtBanco->SetText(Texto(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat()));
        // Called after the new code is in the field, so old and new bank are equal and
        // edtBancoExit fills in the name without bringing the bank's default account. The account
        // stays empty for the user to enter.
        edtBancoEnter(edtBanco);
        edtBancoExit(edtBanco);
        HabilitaBanco(false);
    } else {
        HabilitaBanco(true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnEspecieCobrancaClick(TObject *)
{
    const QVariant escolha =
        Pesquisa(QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n"
                                "  FROM ORLEX_FIN.ESPECIE_COBRANCA\n"
                                " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
                                " ORDER BY DESCRICAO"),
                 1);
    // Giving up the search leaves the species and what depends on it as they were.
    if (escolha.isNull())
        return;
    edtEspecieCobranca->SetText(escolha.toString());
    edtEspecieCobrancaExit(edtEspecieCobranca);
}

// ---- Bank and account --------------------------------------------------------------------

QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FiltroEmpresaConta() const
{
    // Returns an empty text when the installation does not use local companies. Callers bind
    // :EMPRESA just when the text is not empty, and must have a WHERE already open and
    // ORLEX_FIN.CONTA_CORRENTE under the alias C.
    if (!Detalhe || Detalhe->nUtilizaEmpresaLocal != 1)
        return {};
    return QStringLiteral("   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT"
                          " F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                          " WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
}

// Tells edtContaCorrenteExit whether a number is ambiguous. It uses the same joins and filter as
// ContaDoBanco, so a count of 1 means the very account that method returns; a change in one
// belongs in the other.
int TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ContasDoNumero(double banco,
                                                                      double numeroConta) const
{
    const QString filtro = FiltroEmpresaConta();
    std::vector<std::pair<QString, QVariant>> params{{QStringLiteral("BANCO"), banco},
                                                     {QStringLiteral("NUMERO"), numeroConta}};
    if (!filtro.isEmpty())
        params.emplace_back(QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA_LOCAL"));
    return Primeiro({QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONTA_CORRENTE C"),
                     QStringLiteral("  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA ="
                                    " C.SEQUENCIAL_AGENCIA"),
                     QStringLiteral(" WHERE A.CODIGO_BANCO = :BANCO AND C.NUMERO_CONTA = :NUMERO"),
                     filtro},
                    params)
        .toInt();
}

// The account of that number at the bank (and of the local company's group when the
// installation uses local companies): its key and name.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ContaDoBanco(double banco,
                                                                     double numeroConta,
                                                                     double *chave,
                                                                     QString *nome) const
{
    // With several matches the lowest key wins: keys 7 and 19 under the same number give 7. The
    // output pointers may be null, and they are left untouched when nothing is found.
    const QString filtro = FiltroEmpresaConta();
    auto q = NovaConsulta({QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME"),
                           QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE C"),
                           QStringLiteral("  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA ="
                                          " C.SEQUENCIAL_AGENCIA"),
                           QStringLiteral(" WHERE A.CODIGO_BANCO = :BANCO"
                                          "   AND C.NUMERO_CONTA = :NUMERO"),
                           filtro,
                           QStringLiteral(" ORDER BY C.SEQUENCIAL_CONTA_CORRENTE")});
    q->ParamByName(QStringLiteral("BANCO"))->SetAsFloat(banco);
    q->ParamByName(QStringLiteral("NUMERO"))->SetAsFloat(numeroConta);
    if (!filtro.isEmpty())
        q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(Campo("CODIGO_EMPRESA_LOCAL"));
    q->Open();
    if (q->IsEmpty())
        return false;
    if (chave)
        *chave = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    if (nome)
        *nome = q->FieldByName(QStringLiteral("NOME"))->AsString();
    return true;
}

// Remembers the bank before editing; edtBancoExit compares against it to see whether the bank
// really changed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter(TObject *)
{
    OldCodBanco = Numero(edtBanco);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit(TObject *)
{
    const double banco = Numero(edtBanco);
    // Without a bank just its name is cleared; the account fields stay, and Grava refuses to save
    // while no valid bank is given.
    if (banco == 0) {
        NewCodBanco = 0;
        txtDescricaoBanco->SetCaption(QString());
        return;
    }
    auto q = NovaConsulta({QStringLiteral("SELECT NOME, SEQUENCIAL_CONTA_CORRENTE"
                                          "  FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = :BANCO")});
    q->ParamByName(QStringLiteral("BANCO"))->SetAsFloat(banco);
    q->Open();
    // Leaves without Abort, so this handler does not stop what the user does next; Grava repeats
    // the bank check and does stop.
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Banco inválido! Verifique!"), mtWarning, {mbOK}, 0);
        Foca(edtBanco);
        return;
    }
    txtDescricaoBanco->SetCaption(q->FieldByName(QStringLiteral("NOME"))->AsString());
    NewCodBanco = banco;
    // The default account replaces the current one just when the bank changed and the setting
    // CONTA_CORRENTE_TITULO_RECEBER is 1; passing through the field unchanged keeps the account
    // chosen by the user.
    if (NewCodBanco == OldCodBanco ||
        PegaConfiguracao(QStringLiteral("CONTA_CORRENTE_TITULO_RECEBER")).toInt() != 1)
        return;
    // A bank without a default account reads as 0, which is caught after the query together with a
    // default outside the permitted companies.
    const double padrao = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    QStringList sql = {QStringLiteral("SELECT C.NUMERO_CONTA, C.NOME"),
                       QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE C"),
                       QStringLiteral(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA")};
    if (Detalhe && Detalhe->nUtilizaEmpresaLocal == 1)
        sql << QStringLiteral("   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT"
                              " F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                              " WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
    auto conta = NovaConsulta(sql);
    conta->ParamByName(QStringLiteral("CONTA"))->SetAsFloat(padrao);
    if (Detalhe && Detalhe->nUtilizaEmpresaLocal == 1)
        conta->ParamByName(QStringLiteral("EMPRESA"))->SetValue(Campo("CODIGO_EMPRESA"));
    conta->Open();
    // No usable default: the account fields keep their contents, and Grava will refuse them if
    // they do not belong to the new bank.
    if (padrao == 0 || conta->IsEmpty())
        return;
    edtContaCorrente->SetText(Texto(conta->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsFloat()));
    txtDescricaoContaCorrente->SetCaption(conta->FieldByName(QStringLiteral("NOME"))->AsString());
    // The key is set together with number and name, so that it refers to the account on display.
    v_sequencial_conta_corrente = padrao;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnBancoClick(TObject *)
{
    const QVariant escolha =
        Pesquisa(QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
                                "  FROM ORLEX_FIN.BANCO\n"
                                " WHERE UPPER(NOME) LIKE :WordSearch\n"
                                " ORDER BY NOME"),
                 2);
    if (escolha.isNull())
        return;
    // Must run before the new code is written: it stores the old bank, so that edtBancoExit sees
    // the change and can bring the default account.
    edtBancoEnter(edtBanco);
    edtBanco->SetText(escolha.toString());
    edtBancoExit(edtBanco);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteEnter(TObject *)
{
    OldCodBanco = Numero(edtBanco);
}

// The key is the account of that number at the chosen bank (and local company), so that the
// key given to the package is always an account of the bank "&Gravar" checks.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit(TObject *)
{
    const double numero = Numero(edtContaCorrente);
    // An empty or non-numeric field holds no account, so the key and name of the earlier one go.
    if (numero == 0) {
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->SetCaption(QString());
        return;
    }
    try {
        // One match is taken directly and two or more go to the search below. With none, key and
        // name are cleared but the typed number stays, so the user can correct it.
        if (ContasDoNumero(Numero(edtBanco), numero) < 2) {
            double chave = 0;
            QString nome;
            if (!ContaDoBanco(Numero(edtBanco), numero, &chave, &nome)) {
                v_sequencial_conta_corrente = 0;
                txtDescricaoContaCorrente->SetCaption(QString());
                return;
            }
            v_sequencial_conta_corrente = chave;
            txtDescricaoContaCorrente->SetCaption(nome);
            return;
        }
        MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..") +
                       u'\r' +
                       QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!"),
                   mtWarning, {mbOK}, 0);
        // The search lets the user pick one of the accounts by key, since the number does not tell
        // them apart; giving up there clears the account.
        btnContaCorrenteClick(btnContaCorrente);
    } catch (const EAbort &) {
        // Passed on before the general handler below, which would otherwise turn an Abort into a
        // cleared account.
        throw;
    } catch (const std::exception &) {
        // When the lookup fails it is unknown which account the number means, so no key of an
        // earlier account may remain.
        LimpaConta();
    }
}

// Searches the accounts of the bank in the field. The result is column 5, the key, because the
// same number can occur more than once at a bank; number and name are then read back by that key.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick(TObject *)
{
    QString sql = QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.CODIGO_BANCO \"Banco\",\n"
        "       A.CODIGO_AGENCIA \"Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n"
        "  FROM ORLEX_FIN.CONTA_CORRENTE C\n"
        "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        " WHERE A.CODIGO_BANCO = :BANCO\n"
        "   AND UPPER(C.NOME) LIKE :WordSearch\n");
    std::vector<std::pair<QString, QVariant>> params{{QStringLiteral("BANCO"), Numero(edtBanco)}};
    const QString filtro = FiltroEmpresaConta();
    if (!filtro.isEmpty()) {
        sql += filtro + u'\n';
        params.emplace_back(QStringLiteral("EMPRESA"), Campo("CODIGO_EMPRESA_LOCAL"));
    }
    sql += QStringLiteral(" ORDER BY C.NUMERO_CONTA");
    const QVariant escolha = Pesquisa(sql, 5, params);
    // Unlike the other searches, closing this one without a choice empties the account, because it
    // is also reached from an ambiguous number that must not stand unresolved.
    if (escolha.isNull() || escolha.toDouble() == 0) {
        LimpaConta();
        return;
    }
    auto q = NovaConsulta({QStringLiteral("SELECT NUMERO_CONTA, NOME FROM ORLEX_FIN.CONTA_CORRENTE"
                                          " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA")});
    q->ParamByName(QStringLiteral("CONTA"))->SetAsFloat(escolha.toDouble());
    q->Open();
    // Nothing is set until the row is found, so key, number and name change together.
    if (q->IsEmpty()) {
        LimpaConta();
        return;
    }
    v_sequencial_conta_corrente = escolha.toDouble();
    edtContaCorrente->SetText(Texto(q->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsFloat()));
    txtDescricaoContaCorrente->SetCaption(q->FieldByName(QStringLiteral("NOME"))->AsString());
}

// ---- Tool bar ----------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(TObject *)
{
    if (B_Gravar->Caption() == CaptionDesfazer)
        Desfaz();
    else
        Grava();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Grava()
{
    // The bank is checked again because edtBancoExit just warns about an invalid one, and the user
    // may get here without having left the field.
    const double banco = Numero(edtBanco);
    if (Primeiro({QStringLiteral("SELECT CODIGO_BANCO FROM ORLEX_FIN.BANCO"
                                 " WHERE CODIGO_BANCO = :BANCO")},
                 {{QStringLiteral("BANCO"), banco}})
            .isNull()) {
        MessageDlg(QStringLiteral("Banco inválido! Verifique!"), mtWarning, {mbOK}, 0);
        Foca(edtBanco);
        Abort();
    }
    double chave = 0;
    // Two conditions must hold: the number exists at this bank, and a key already held belongs to
    // this bank too. If key 12 was chosen at bank 1 and the field now says 2, the second query
    // finds nothing and saving stops, even if bank 2 has an account with the same number. The
    // first call also fills chave for use below.
    if (!ContaDoBanco(banco, Numero(edtContaCorrente), &chave, nullptr) ||
        (v_sequencial_conta_corrente != 0 &&
         Primeiro({QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE"
                                  "  FROM ORLEX_FIN.CONTA_CORRENTE C"
                                  "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA ="
                                  " C.SEQUENCIAL_AGENCIA"
                                  " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                                  "   AND A.CODIGO_BANCO = :BANCO")},
                  {{QStringLiteral("CONTA"), v_sequencial_conta_corrente},
                   {QStringLiteral("BANCO"), banco}})
             .isNull())) {
        MessageDlg(QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"),
                   mtWarning, {mbOK}, 0);
        Foca(edtContaCorrente);
        Abort();
    }
    // Without a held key the number decides, through the match ContaDoBanco found. A key picked in
    // the search is kept, since it may be a different account with the same number.
    if (v_sequencial_conta_corrente == 0)
        v_sequencial_conta_corrente = chave;

    PedidoComplemento pedido;
    pedido.Titulo = TituloTrabalhado();
    pedido.Numero = edtTitulo->Text();
    pedido.ContaContabil = Numero(edtContaContabil);
    pedido.EspecieCobranca = Numero(edtEspecieCobranca);
    pedido.Banco = banco;
    pedido.ContaCorrente = v_sequencial_conta_corrente;
    pedido.Vencimento = edtDataVencimento->Date();
    // "S", set by AbreComplemento for a substitution, selects Substituir; any other value means
    // Complementar.
    pedido.Tipo = v_origem_processo == u"S" ? TipoComplemento::Substituir
                                            : TipoComplemento::Complementar;
    pedido.ValorAtualizado = cxRadioGroupValor->ItemIndex() != 0;
    try {
        // FGerado and the button state change just when this call returns. After an error the
        // message is shown and the dialog stays in its saving state, so the user can correct the
        // fields and try again.
        FGerado = GeraTituloComplemento(pedido);
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, {mbOK}, 0);
        return;
    }
    MessageDlg(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
                   QString::number(FGerado, 'f', 0),
               mtInformation, {mbOK}, 0);
    // From here the same button undoes the conversion, which keeps a second click from generating
    // another title.
    Estado(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Desfaz()
{
    if (MessageDlg(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    // The generated title is looked up in the database and not taken from FGerado, so a boleto
    // printed meanwhile is seen. Once it has a boleto, the conversion can no longer be undone
    // here.
    const double gerado = TituloComplementoGerado(TituloTrabalhado());
    if (gerado != 0 && TituloTemBoleto(gerado)) {
        MessageDlg(QStringLiteral("Operação não permitida o boleto já foi impresso!"), mtError,
                   {mbOK}, 0);
        return;
    }
    try {
        // Takes the original title's key, like TituloComplementoGerado; the generated key is not
        // passed.
        ExcluiTituloComplemento(TituloTrabalhado());
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, {mbOK}, 0);
        return;
    }
    // Success is announced just when the generated title can no longer be found; otherwise the
    // button stays on "&Desfazer".
    if (TituloComplementoGerado(TituloTrabalhado()) == 0) {
        FGerado = 0;
        MessageDlg(QStringLiteral("Conversão desfeita com sucesso!"), mtInformation, {mbOK}, 0);
        Estado(false);
    }
}

// The generated title's boleto: the stored one opened by the route of its account's
// remittance type, else a new one issued when the account and species are homologated.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick(TObject *)
{
    const double gerado = TituloComplementoGerado(TituloTrabalhado());
    if (gerado == 0)
        return;
    // The correspondent's account comes before the title's own, as in btnNovoBoletoClick. The LEFT
    // JOIN keeps the title when it has no account, and the NVL blank becomes an empty text after
    // trimming, which is neither "PM" nor "PA".
    auto q = NovaConsulta(
        {QStringLiteral("SELECT T.CONTA, T.ID_ESPECIE_COBRANCA,"
                        "       NVL(C.TIPO_REMESSA, ' ') TIPO_REMESSA"),
         QStringLiteral("  FROM (SELECT NVL(SEQ_CONTA_CORRESPONDENTE, SEQUENCIAL_CONTA_CORRENTE)"
                        " CONTA, ID_ESPECIE_COBRANCA"
                        "          FROM ORLEX_FIN.TITULO_RECEBER"
                        "         WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO) T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"
                        "    ON C.SEQUENCIAL_CONTA_CORRENTE = T.CONTA")});
    q->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(gerado);
    q->Open();
    if (q->IsEmpty())
        return;
    const double conta = q->FieldByName(QStringLiteral("CONTA"))->AsFloat();
    // A stored boleto is opened again and skips the homologation test, which guards just the issue
    // of a new one. Types "PM" and "PA" go through the registration client, the others through the
    // VisualizaBoletoGerado hook.
    if (TituloTemBoleto(gerado)) {
        const QString tipo = q->FieldByName(QStringLiteral("TIPO_REMESSA"))->AsString().trimmed();
        if (tipo == u"PM" || tipo == u"PA") {
            EmitePlugBoleto(gerado);
            return;
        }
        if (VisualizaBoletoGerado)
            VisualizaBoletoGerado(gerado);
        else
            MessageDlg(SemEmissao, mtInformation, {mbOK}, 0);
        return;
    }
    const QString numeroConta =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.CONTA_CORRENTE"), QStringLiteral("NUMERO_CONTA"),
                       QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QString(), conta)
            .toString();
    // A false answer ends the click with no message from this method.
    if (!BoletoHomologado(numeroConta, true, conta,
                          q->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()))
        return;
    if (ImprimeBoleto)
        ImprimeBoleto(gerado);
    else
        MessageDlg(SemEmissao, mtInformation, {mbOK}, 0);
}

// Registers and prints the title through the registration client. The order matters: the key
// first, then the parameters query, then the bank remarks that read its current row, and the
// request query after the inclusion.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::EmitePlugBoleto(double gerado)
{
    const orlex::banking::TCriaRegistroBoletoApi &cria =
        orlex::banking::RegistroBoletoApiRegistrado();
    // Checked before FTituloApi and the queries are touched, so a missing client leaves them as
    // they were.
    if (!cria)
        throw Exception(QStringLiteral("O cliente de registro de boletos não está disponível."));
    FTituloApi = gerado;
    // Closed first because BeforeOpen, which binds the new key, runs just when a closed query is
    // opened.
    Q_ParametrosPlugBoleto->Close();
    Q_ParametrosPlugBoleto->Open();
    Q_Obs_Banco->Close();
    Q_Obs_Banco->Open();
    std::unique_ptr<IRegistroBoletoApi> cliente = cria();
    cliente->IncluiBoletosPlugBoleto(*Q_ParametrosPlugBoleto, *Q_Obs_Banco);
    // Opened after the inclusion, so that it reads the data as that call left them.
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
    cliente->ImprimeBoletosPlugBoletoLote(*Q_SolicitaPlugBoleto, QStringLiteral("Print"));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick(TObject *)
{
    const double gerado = TituloComplementoGerado(TituloTrabalhado());
    if (gerado == 0)
        return;
    // The global pointer is valid just while the window is shown. The local copy keeps the window
    // reachable for deletion after the global has been cleared, on the normal path as well as
    // after an exception.
    F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza =
        TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::Create(this);
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza *janela =
        F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;
    // Set before ShowModal, so the window knows its title when it appears.
    janela->SequencialTitulo = gerado;
    try {
        janela->ShowModal();
    } catch (...) {
        F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza = nullptr;
        delete janela;
        throw;
    }
    F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza = nullptr;
    delete janela;
}

// ---- The title detail's "Complementar" and "Substituir" ----------------------------------

void TF_Titulo_Receber_Novo_Detalhe::LigaComplementar()
{
    // Both buttons lead to AbreComplemento; the flag passed there is all that separates
    // complementing from substituting.
    btnComplementar->OnClick = [this](TObject *s) { btnComplementarClick(s); };
    btnSubstituirBoleto->OnClick = [this](TObject *s) { btnSubstituirBoletoClick(s); };
}

void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick(TObject *)
{
    AbreComplemento(true);
}

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick(TObject *)
{
    AbreComplemento(false);
}

// The title's situation against the refusal matrix; the dialog when it passes, and the title
// read again afterwards (its open value as the database now holds it, the showing's rules).
void TF_Titulo_Receber_Novo_Detalhe::AbreComplemento(bool complementar)
{
    // Kept from the start because the same key is needed after the dialog to read the open value
    // again.
    const double titulo =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    SituacaoComplemento s;
    // An open boleto list answers without a query, which is why btnNovoBoletoClick reopens it
    // after issuing; when it is closed the database is asked.
    s.TemBoleto = qryTituloReceberBoleto->Active() ? !qryTituloReceberBoleto->IsEmpty()
                                                   : TituloTemBoleto(titulo);
    s.TemRecebimento = TemBaixas();
    // A table without this field gives the decision a value of 0.
    TField *atualizado = MainTable->FindField(QStringLiteral("VALOR_ATUALIZADO"));
    s.ValorAtualizado = atualizado ? atualizado->AsFloat() : 0;
    // The cancellation instruction is known just while Q_ParametrosVenda is open with a row, as
    // btnNovoBoletoClick leaves it when the company has parameters; otherwise the struct's initial
    // value goes to the decision.
    if (Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty())
        if (TField *f = Q_ParametrosVenda->FindField(QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO")))
            s.InstrucaoCancelamento = f->AsString();
    // The further details are read just when a boleto exists, and before the decision, which works
    // on the struct alone.
    if (s.TemBoleto)
        LeSituacaoComplemento(titulo, s);
    const DecisaoComplemento d = DecideComplemento(
        complementar ? TipoComplemento::Complementar : TipoComplemento::Substituir, s);
    // A refusal may come without text, and then nothing is shown. Erro chooses the icon and also
    // whether the caller is stopped by Abort or the click simply ends.
    if (!d.Abre) {
        if (!d.Mensagem.isEmpty())
            MessageDlg(d.Mensagem, d.Erro ? mtError : mtInformation, {mbOK}, 0);
        if (d.Erro)
            Abort();
        return;
    }
    // This window must be the owner: the dialog's constructor casts the owner to reach the title
    // it works on.
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar =
        TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Create(this);
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *dialogo =
        F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
    // Set before the dialog is shown because Grava takes the kind of request from it.
    dialogo->v_origem_processo = complementar ? QStringLiteral("C") : QStringLiteral("S");
    if (!complementar)
        dialogo->SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
    // An optional hook, run after the dialog is configured and before it appears, so what it sets
    // is in place when the dialog is shown.
    if (PreparaComplemento)
        PreparaComplemento(*dialogo);
    try {
        dialogo->ShowModal();
    } catch (...) {
        // The global is cleared and the dialog deleted on this path too; without it an error would
        // leave the pointer set and the dialog alive until its owner goes.
        F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;
        delete dialogo;
        throw;
    }
    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;
    delete dialogo;

    // The open value below can be written just in an editing state, so a browsing table is
    // switched to edit unless it is read-only.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert && !MainTable->ReadOnly())
        MainTable->Edit();
    // Tested again because a read-only table is still browsing here and must be left alone. The
    // value is computed by the database package after the dialog's changes; if the title is not
    // found, Primeiro gives null and the field becomes null.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        if (TField *aberto = MainTable->FindField(QStringLiteral("VALOR_ABERTO")))
            aberto->SetValue(Primeiro({QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER."
                                                      "VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER)"
                                                      "  FROM ORLEX_FIN.TITULO_RECEBER"
                                                      " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")},
                                      {{QStringLiteral("TITULO"), titulo}}));
    // Called last, so that the detail's display rules are applied to the refreshed value and
    // state.
    FormShow(this);
}
