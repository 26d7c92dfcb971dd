// The customer register's row from its creation to its writing and the closing of the window:
// the defaults of a new customer, the checks before the row is posted, the save with its
// credit-limit request, the writing of the row (GravaCliente), the two address and head-office
// checks, the database errors and the close question and checks.
//
// A save is one piece of work: the row, its role link, the writes that wait for it and the
// credit-limit request are written inside the transaction the entity detail keeps open, after
// a savepoint of their own; a failure takes the transaction back to it (the detail's own work
// stays) and leaves the row in editing with what was typed.
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_CEP.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Solicita_Alteracao_Limite_Credito.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <QRegularExpression>

#include <memory>

using namespace orlex::partners;

namespace cliente_grava {

// The entity as the last save read it.
TEntidade Entidade;

// The billing postal code's city, by the key the postal codes name their city with.
const char *const SqlCidadeDoCep = "SELECT /*PRG#4358*/ C.ID_CIDADE"
                                   "  FROM ORLEX_FIN.CEP P"
                                   "  JOIN ORLEX_FIN.CIDADE C ON C.ID_CIDADE = P.CODIGO_CIDADE"
                                   " WHERE P.CEP = :CEP";

// Null and zero both mean "not informed" for the numeric codes and keys checked in this unit.
bool Vazio(TField *campo)
{
    return campo->IsNull() || campo->AsFloat() == 0;
}

} // namespace cliente_grava

using cliente_grava::Vazio;

// ---- Defaults of a new customer -----------------------------------------------------------

void TF_Entidade2_Cliente::qryClienteAfterInsert(TDataSet *)
{
    // The defaults are read from the entity detail's current row, so the detail has to be open,
    // with its entity loaded, before a customer is inserted.
    TQuery *e = F_Entidade2_Detalhe->qryEntidade;
    auto de = [e](const char *c) { return e->FieldByName(QLatin1String(c))->Value(); };
    // column of the customer, column of the entity
    const std::pair<const char *, const char *> copias[] = {
        {"ID_ENTIDADE", "ID_ENTIDADE"},
        {"TIPO_PESSOA", "TIPO_ENTIDADE"},
        {"FONE", "FONE"},
        {"INSCRICAO_ESTADUAL", "RG_INSCRICAO"},
        {"NOME_FANTAZIA", "FANTASIA"},
        {"RAZAO_SOCIAL", "NOME"},
        {"ENDERECO", "ENDERECO"},
        {"NUMERO", "NUMERO"},
        {"CNPJ_COBRANCA", "CPF_CNPJ"},
        {"CEP_COBRANCA", "CEP"},
        {"CIDADE_COBRANCA", "CIDADE"},
        {"ENDERECO_COBRANCA", "ENDERECO"},
        {"NUMERO_COBRANCA", "NUMERO"},
        {"BAIRRO_COBRANCA", "BAIRRO"},
        {"CAIXA_POSTAL_COBRANCA", "CAIXA_POSTAL"},
        {"FONE_COBRANCA", "FONE"},
        {"FAX_COBRANCA", "FAX"},
        {"E_MAIL_COBRANCA", "E_MAIL"},
        {"CGC", "CPF_CNPJ"},
        {"CEP", "CEP"},
        {"BAIRRO", "BAIRRO"},
        {"CIDADE", "CIDADE"},
        {"UF", "UF"},
        {"FAX", "FAX"},
        {"E_MAIL", "E_MAIL"},
        {"CAIXA_POSTAL", "CAIXA_POSTAL"},
        {"CONTATO", "CONTATO"}};
    // One entity column may feed several of the customer's: CPF_CNPJ fills both CGC and
    // CNPJ_COBRANCA, and the billing address starts equal to the main one. GravaCliente later
    // copies part of the main columns again but not the billing ones, so a billing address changed
    // by the user stays.
    for (const auto &[coluna, daEntidade] : copias)
        Campo(coluna)->SetValue(de(daEntidade));
    Campo("ESPECIE_PAGAMENTO")->SetAsString(QStringLiteral("CO"));
    Campo("TIPO_TROCA")->SetAsString(QStringLiteral("CH"));
    Campo("ORIGEM")->SetAsString(QStringLiteral("C"));
    for (const char *c : {"BLOQUEIO_AUTOMATICO", "UTILIZA_PARAMETRO_EXPORTACAO", "STATUS_COMPRA",
                          "FORMA_ANALISE_CREDITO"})
        Campo(c)->SetAsInteger(1);
    for (const char *c : {"QUEBRA_NOTA_LINHA",
                          "INCLUIR_TAXA_ADICIONAL",
                          "PERMITIR_DESCONTO_ESPECIAL",
                          "REGIME_RICMS_DECRETO_49113",
                          "INCLUIR_TELEMARKETING",
                          "BENEFICIO_PIS_COFINS",
                          "OBS_PIS_COFINS_BENEFICIO",
                          "ISENTA_PEPS",
                          "CONSUMIDOR_FINAL",
                          "ISENTO_SUBSTITUICAO_TRIBUTARIA",
                          "ORGAO_PUBLICO",
                          "EXPORTAR_MODULO_PDV",
                          "BANDEJADO",
                          "EXIGE_INF_PEDIDO_COMPRA_XML",
                          "PERMITE_EXPEDIR_PROD_VENCIDO",
                          "COBRAR_FRETE_VENDA",
                          "UTILIZA_DIAS_FIXOS_VENCIMENTO",
                          "CALCULA_ICMSST_ANTECIPADO",
                          "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                          "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL",
                          "TPENTEGOV",
                          "REDUTOR_TPENTE",
                          "MOTIVO_ICMSST_ANTECIPADO",
                          "IMPRIMIR_PESO_PADRAO_DANFE"})
        Campo(c)->SetAsInteger(0);
    // Monday to Saturday from 08:00.
    for (const char *c : {"COMPRA_SEG_HORARIO", "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO",
                          "COMPRA_QUI_HORARIO", "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO"})
        Campo(c)->SetAsFloat(1.0 / 3.0);
    // The comparison gives true or false, stored as 1 or 0: splitting by items starts switched on
    // under METODO_C and off under any other method.
    Campo("QUEBRA_NOTA_ITENS")
        ->SetAsInteger(PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() ==
                       u"METODO_C");
    // A rate already in the row is kept; the company's parameter is read when the rate is null or
    // zero.
    if (Vazio(Campo("PERCENTUAL_MORA_DIARIA")))
        Campo("PERCENTUAL_MORA_DIARIA")
            ->SetValue(ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ PERCENTUAL_MORA_DIARIA"
                                                      "  FROM ORLEX_FIN.PARAMETROS"
                                                      " WHERE CODIGO_EMPRESA = :EMPRESA"),
                                       {{QStringLiteral("EMPRESA"), PegaEmpresa()}}));
    // Agrees with the EXPORTAR_MODULO_PDV of 0 set above. The row is being inserted here, so this
    // call leaves the discount field alone and just locks its edit.
    habilitaDesabilitaECF(false);
}

// ---- Checks before the row is posted --------------------------------------------------------

void TF_Entidade2_Cliente::Recusa(const QString &texto, TMsgDlgType tipo, TWinControl *foco,
                                  TTabSheet *aba)
{
    // The tab is changed before the focus because a control on a hidden tab cannot take it. Abort
    // throws at the end, so Recusa does not return, and the checks that call it need no return of
    // their own.
    MessageDlg(texto, tipo, {mbOK}, 0);
    if (aba)
        PageControl1->SetActivePage(aba);
    if (foco && foco->CanFocus())
        foco->SetFocus();
    Abort();
}

// Queues a write that belongs to the customer's save. GravaCliente runs the queue in order after
// applying the row, inside its savepoint, and empties it afterwards whether or not the save went
// through. The write runs after the function that queued it has ended, so it must hold copies of
// its values, not references to locals.
void TF_Entidade2_Cliente::GravaComCliente(std::function<void()> escrita)
{
    FGravarComCliente.push_back(std::move(escrita));
}

// The numbered steps run in order, and the first refusal throws and leaves the post undone. Some
// steps do not refuse but fill in a key from the code the user typed, and later ones depend on
// that: step 9 tests the registration type that step 8 has just set. Keep that order when adding a
// step.
void TF_Entidade2_Cliente::qryClienteBeforePost(TDataSet *)
{
    // The writes a refused post asked for are not made.
    const size_t esperando = FGravarComCliente.size();
    // Cuts the queue back to its length at entry when a step throws. With one write waiting and
    // two added by this post, a refusal leaves the one. The Dismiss at the end is what lets the
    // additions stay.
    TScopeExit descarta([this, esperando] { FGravarComCliente.resize(esperando); });
    const bool metodoC =
        PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == u"METODO_C";
    // 1.
    if (metodoC && (dbeRegiaoVenda->Text().isEmpty() || dbeRegiaoVenda->Text() == u"0"))
        Recusa(QStringLiteral("É necessário incluir a região de venda"), mtWarning);
    // 2.
    if (!Vazio(Campo("CODIGO_TIPO_CLIENTE"))) {
        const QVariant seq = PegaValorCampo(QStringLiteral("ORLEX_FIN.TIPO_CLIENTE"),
                                            QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"),
                                            QStringLiteral("CODIGO_TIPO_CLIENTE"), QString(),
                                            Campo("CODIGO_TIPO_CLIENTE")->Value());
        if (!seq.isNull())
            Campo("SEQUENCIAL_TIPO_CLIENTE")->SetValue(seq);
    }
    // 3. and 4.
    const int totalItensNota = PegaConfiguracao(QStringLiteral("Total_Itens_Nota")).toInt();
    TField *totalQuebra = Campo("TOTAL_ITENS_QUEBRA");
    // The limit applies when splitting by items is on: with a limit of 40, a total of 40 passes
    // and 41 is refused.
    if (Campo("QUEBRA_NOTA_ITENS")->AsInteger() == 1 && totalQuebra->AsFloat() > totalItensNota) {
        MessageDlg(QStringLiteral("O total de itens para quebra da Nota Fiscal não pode "
                                  "ultrapassar %1!")
                       .arg(totalItensNota),
                   mtWarning, {mbOK}, 0);
        // Zeroed before the abort, so the row goes back to the user with the refused total already
        // removed.
        totalQuebra->SetAsInteger(0);
        Abort();
    }
    // With splitting off, a leftover total is dropped without a message.
    if (Campo("QUEBRA_NOTA_ITENS")->AsInteger() == 0 && totalQuebra->AsFloat() > 0)
        totalQuebra->SetAsInteger(0);
    // 5.
    if (Campo("CODIGO_SITUACAO")->IsNull())
        Recusa(QStringLiteral("Atenção! Informe o campo Situação na aba Dados Pessoais."), mtError);
    // 6.
    const QVariant situacao = PegaValorCampo(
        QStringLiteral("ORLEX_FIN.SITUACAO_CLIENTE"), QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral("CODIGO_SITUACAO"), QString(), Campo("CODIGO_SITUACAO")->Value());
    // A situation code the table does not have writes the key as 0 instead of leaving the old key
    // beside a new code.
    Campo("SEQUENCIAL_SITUACAO_CLIENTE")->SetValue(situacao.isNull() ? QVariant(0) : situacao);
    // 7.
    for (auto [cidade, cep] :
         {std::pair{"CODIGO_CIDADE", "CEP"}, std::pair{"CODIGO_CIDADE_COBRANCA", "CEP_COBRANCA"}}) {
        // Both cities are looked up again from their postal codes at each post, so a city code
        // does not outlive a changed postal code. A postal code without a city gives 0.
        const QVariant id = ValorDaConsulta(QString::fromLatin1(cliente_grava::SqlCidadeDoCep),
                                            {{QStringLiteral("CEP"), Campo(cep)->AsString()}});
        Campo(cidade)->SetValue(id.isNull() ? QVariant(0) : id);
    }
    // 8. The registration type by the code typed, changed only with the user's right to it.
    const QString tipoCadastro = DBEdit20->Text().trimmed();
    if (tipoCadastro.isEmpty()) {
        Campo("ID_TIPO_CADASTRO")->Clear();
    } else {
        // The code is taken from the edit's text, which may hold anything; text that is not a
        // number skips the query and is treated like a code that does not exist.
        bool numero = false;
        const double codigo = tipoCadastro.toDouble(&numero);
        const QVariant id = numero ? PegaValorCampo(QStringLiteral("ORLEX_FIN.TIPO_CADASTRO"),
                                                    QStringLiteral("ID_TIPO_CADASTRO"),
                                                    QStringLiteral("CODIGO"), QString(), codigo)
                                   : QVariant();
        if (id.isNull()) {
            ShowMessage(QStringLiteral("Tipo Cadastro não encontrado!"));
            Foca(DBEdit20->Name());
            Abort();
        }
        // The right is asked for when the type really changes, so a user without it can still save
        // other changes to the customer. On a new row the type is null, read as 0, so a first
        // choice needs the right as well.
        if (id.toDouble() != Campo("ID_TIPO_CADASTRO")->AsFloat()) {
            const bool permitido =
                !ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ 1"
                                                "  FROM ORLEX_FIN.TIPO_CADASTRO_USUARIO TU"
                                                "  JOIN ORLEX_FIN.TIPO_CADASTRO TC"
                                                "    ON TC.ID_TIPO_CADASTRO = TU.ID_TIPO_CADASTRO"
                                                " WHERE TC.CODIGO = :CODIGO"
                                                "   AND TU.USUARIO = :USUARIO"),
                                 {{QStringLiteral("CODIGO"), codigo},
                                  {QStringLiteral("USUARIO"), PegaUsuario()}})
                     .isNull();
            // Without the right the post goes on and the row keeps its former type. On a new
            // customer that type is null, which step 9 refuses when the credit-limit approval is
            // configured.
            if (permitido)
                Campo("ID_TIPO_CADASTRO")->SetValue(id);
            else
                MessageDlg(
                    QStringLiteral("Você não possui Permissão para Alterar o Tipo Cadastro!"),
                    mtWarning, {mbOK}, 0);
        }
    }
    // 9.
    if (PegaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() == 1 &&
        Campo("ID_TIPO_CADASTRO")->IsNull())
        Recusa(QStringLiteral("Preencher o campo Tipo Cadastro !"), mtWarning);
    // 10.
    if (!Vazio(Campo("CODIGO_SETOR_ENTREGA"))) {
        const QVariant setor = PegaValorCampo(QStringLiteral("ORLEX_VEN.SETOR_ENTREGA"),
                                              QStringLiteral("ID_SETOR_ENTREGA"),
                                              QStringLiteral("CODIGO_SETOR_ENTREGA"), QString(),
                                              Campo("CODIGO_SETOR_ENTREGA")->Value());
        if (!setor.isNull())
            Campo("ID_SETOR_ENTREGA")->SetValue(setor);
    }
    // 11.
    if (!Vazio(Campo("ID_JANELA_ENTREGA"))) {
        // A window whose ATIVO is null counts as inactive.
        const std::unique_ptr<TQuery> janela = AbreConsulta(
            QStringLiteral("SELECT /*PRG#4358*/ ID_JANELA_ENTREGA, DESCRICAO, NVL(ATIVO, 0) ATIVO"
                           "  FROM ORLEX_VEN.JANELA_ENTREGA WHERE ID_JANELA_ENTREGA = :ID"),
            {{QStringLiteral("ID"), Campo("ID_JANELA_ENTREGA")->AsFloat()}});
        if (janela->IsEmpty())
            Recusa(QStringLiteral("Atenção! A Janela de Entrega informada não existe no cadastro."),
                   mtWarning);
        if (janela->Fields(2)->AsInteger() == 0)
            Recusa(QStringLiteral("Atenção! A Janela de Entrega %1 - %2 não está ativa.")
                       .arg(janela->Fields(0)->AsString(), janela->Fields(1)->AsString()),
                   mtWarning);
    }
    // 12. The account by its number: the current company's when several companies have it.
    if (Campo("CONTA")->IsNull()) {
        // The key is cleared along with the number, so the row does not keep an account the user
        // has removed.
        Campo("CODIGO_CONTA_CONTABIL")->Clear();
    } else {
        // The first row is the one used. The order puts the current company first and then the
        // lowest company code: for company 3, an account that exists in 1, 3 and 5 gives the one
        // of 3, and an account in 1 and 5 gives the one of 1.
        const std::unique_ptr<TQuery> conta = AbreConsulta(
            QStringLiteral("SELECT /*PRG#4358*/ CODIGO_CONTA_CONTABIL, ATIVA,"
                           " ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL)"
                           " POSSUI_FILHOS"
                           "  FROM ORLEX_FIS.CONTA_CONTABIL"
                           " WHERE CONTA = :CONTA"
                           " ORDER BY CASE WHEN CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END,"
                           " CODIGO_EMPRESA"),
            {{QStringLiteral("CONTA"), Campo("CONTA")->AsFloat()},
             {QStringLiteral("EMPRESA"), PegaEmpresa()}});
        // The edit is found by name; if there is none, the pointer is null and Recusa shows its
        // message without moving the focus.
        TWinControl *edit = dynamic_cast<TWinControl *>(FindComponent(QStringLiteral("DBEdit2")));
        if (conta->IsEmpty())
            Recusa(QStringLiteral("Conta Contábil não cadastrada!"), mtError, edit);
        if (conta->Fields(1)->AsInteger() == 0)
            Recusa(QStringLiteral("Conta Contábil informada está desativada!"), mtError, edit);
        // An account that has others below it is refused, so the customer is tied to an account of
        // the last level.
        if (conta->Fields(2)->AsInteger() > 0)
            Recusa(QStringLiteral("A conta contábil não é do último nível !"), mtError);
        Campo("CODIGO_CONTA_CONTABIL")->SetValue(conta->Fields(0)->Value());
    }
    // 13. The price table of that number in the current company.
    Campo("SEQUENCIAL_TABELA_PRECO")
        ->SetValue(
            Campo("NUMERO_TABELA")->IsNull()
                ? QVariant()
                : ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ SEQUENCIAL_TABELA_PRECO"
                                                 "  FROM ORLEX_VEN.TABELA_PRECO"
                                                 " WHERE NUMERO_TABELA = :NUMERO"
                                                 "   AND CODIGO_EMPRESA = :EMPRESA"),
                                  {{QStringLiteral("NUMERO"), Campo("NUMERO_TABELA")->Value()},
                                   {QStringLiteral("EMPRESA"), PegaEmpresa()}}));
    // 14.
    TField *pdv = Campo("EXPORTAR_MODULO_PDV");
    // Asked just for an existing row going from 1 to 0. permiteDesabilitarECF has to stay last in
    // the condition because it does more than answer: it queues the cancellation of the pending
    // exports.
    if (qryCliente->State() == dsEdit && pdv->OldValue().toInt() == 1 && pdv->AsInteger() == 0 &&
        !permiteDesabilitarECF())
        Abort();
    // 15.
    if (Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty() &&
        Q_ParametrosVenda->FieldByName(QStringLiteral("OBRIG_INF_ADIC_PRE_CADASTRO"))
                ->AsInteger() == 1) {
        // The query holds the rule: a row returned means that the combination of type, metre
        // range, staff, levels and BANDEJADO is accepted. It is closed before the parameters
        // change and again before a refusal can throw, so it is not left open.
        TQuery *q = Q_ValidaTipoAtendimento;
        q->Close();
        q->ParamByName(QStringLiteral("ID_TIPO_ATENDIMENTO"))
            ->SetValue(Campo("ID_TIPO_ATENDIMENTO")->Value());
        // Read as numbers, so a null in one of these three reaches the query as 0 and not as null.
        for (const char *c :
             {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS"})
            q->ParamByName(QLatin1String(c))->SetAsFloat(Campo(c)->AsFloat());
        q->ParamByName(QStringLiteral("BANDEJADO"))->SetValue(Campo("BANDEJADO")->Value());
        q->Open();
        const bool confere = !q->IsEmpty();
        q->Close();
        if (!confere)
            Recusa(QStringLiteral("Dados da Aba \"Informações Comerciais\" não Conferem!\n"
                                  "Verifique o Cadastro de Tipo de Atendimento."),
                   mtWarning);
        if (Vazio(Campo("ID_CANAL_VENDAS")))
            Recusa(QStringLiteral("Canal de Vendas não localizado para o Tipo de Cliente e Tipo de "
                                  "Atendimento, Verifique o Cadastro Tipo Cliente!"),
                   mtWarning);
    }
    // 16.
    const int modalidade = Campo("CODIGO_MODALIDADE_FRETE")->AsInteger();
    // An empty modality reads as 0 and is therefore accepted.
    if (Campo("COBRAR_FRETE_VENDA")->AsInteger() == 1 && modalidade != 0 && modalidade != 3)
        Recusa(QStringLiteral("Atenção! Só é permitido cobrar frete para as modalidades 0 e 3."),
               mtWarning);
    // 17.
    if (Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty() &&
        Q_ParametrosVenda->FieldByName(QStringLiteral("OBRIGA_INF_HORARIO_RECEBIMENTO"))
                ->AsInteger() == 1 &&
        Campo("HORARIO_RECEBIMENTO")->AsString().trimmed().isEmpty())
        Recusa(
            QStringLiteral("Atenção! Informe o campo Horário Recebimento na aba Preferências."),
            mtError,
            dynamic_cast<TWinControl *>(FindComponent(QStringLiteral("cxDBCB_HorarioRecebimento"))),
            tsPreferencias);
    // 18.
    if (Campo("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL")->AsInteger() == 1 &&
        Vazio(Campo("ID_LAYOUT_ARQUIVO_EXP_REC")))
        Recusa(
            QStringLiteral("Quando marcar o campo \"Enviar Arquivo da Expedição por e-mail no "
                           "Faturamento\" é necessário informar o Layout! Por favor, verifique os "
                           "campos na aba Preferências!"),
            mtInformation);
    // 19.
    TField *diasMes = Campo("DIAS_VENCIMENTO_PERMITIDOS");
    TField *diasSemana = Campo("DIAS_SEMANA_PERMITIDOS");
    // The columns that do not apply are emptied, so the row holds month days or weekdays but not
    // both, and with fixed days off it holds neither, nor the kind.
    if (Campo("UTILIZA_DIAS_FIXOS_VENCIMENTO")->AsInteger() != 1) {
        diasMes->Clear();
        Campo("TIPO_DIAS_PERMITIDOS")->Clear();
        diasSemana->Clear();
    } else if (Campo("TIPO_DIAS_PERMITIDOS")->AsString() == u"M") {
        if (diasMes->AsString().trimmed().isEmpty())
            Recusa(QStringLiteral("É Necessário informar os dias de vencimento!"), mtInformation);
        diasSemana->Clear();
    } else {
        if (diasSemana->AsString().trimmed().isEmpty())
            Recusa(QStringLiteral("É Necessário informar os dias da semana para o vencimento!"),
                   mtInformation);
        diasMes->Clear();
    }
    // 20. Written with the save, undone with it.
    TField *ignorar = Campo("IGNORAR_CONSULTA_SEFAZ");
    TQuery *entidade = F_Entidade2_Detalhe->qryEntidade;
    // Queued for an existing row whose flag differs from the one it was read with, and left out
    // while the entity's own row is being edited or inserted.
    if (qryCliente->State() == dsEdit && ignorar->Value() != ignorar->OldValue() &&
        entidade->State() != dsEdit && entidade->State() != dsInsert) {
        // Copied now because the queued write runs after this post, when the fields may no longer
        // hold these values.
        const QVariant valor = ignorar->Value();
        const QVariant id = Campo("ID_ENTIDADE")->Value();
        GravaComCliente([valor, id] {
            ExecutaComando(QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_VEN.ENTIDADE"
                                          "   SET IGNORAR_CONSULTA_SEFAZ = :VALOR"
                                          " WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                           {{QStringLiteral("VALOR"), valor}, {QStringLiteral("ID_ENTIDADE"), id}});
        });
    }
    // 21.
    TField *redutor = Campo("REDUTOR_TPENTE");
    // Exactly 100 passes and 100.5 is refused; an empty reduction is not checked.
    if (!redutor->IsNull() && redutor->AsFloat() > 100)
        Recusa(
            QStringLiteral("O valor informado para o campo Redução não pode ser maior que 100%."),
            mtWarning, Edt_Redutor_Tpente, tsDadosPessoais);
    // No step after this can refuse, so the writes queued by this post are left for GravaCliente
    // to run.
    descarta.Dismiss();
}

// ---- The save -----------------------------------------------------------------------------

void TF_Entidade2_Cliente::B_GravaClick(TObject *)
{
    // The steps depend on their order: GravaComCredito reads the flag set by comparing the limit's
    // text with the kept one, so that comparison has to come before it. The window gets mrOk when
    // both checks and the save succeed; in the other cases it stays open with the row as typed.
    SaidaDoFocado(true);
    // 1.
    SetSolicitouAlteracaoCredito(DBE_LimiteCliente->Text() != GuardaValorCredito());
    // 2.
    Passo(TPassoCliente::PostaTabelaPreco);
    // 3.
    if (WebServiceCep() && !ValidaCEPCobranca(Campo("CEP_COBRANCA")->AsString())) {
        // The billing tab is shown first so that the field being focused is visible.
        PageControl1->SetActivePage(tsEnderecoCobranca);
        Foca(dbeCEP->Name());
        return;
    }
    // 4.
    if (ValidaCNPJMatriz() && GravaComCredito())
        SetModalResult(mrOk);
}

bool TF_Entidade2_Cliente::ValidaCEPCobranca(const QString &cep)
{
    // A foreign customer passes without a lookup.
    if (Estrangeiro())
        return true;
    // An empty postal code is refused without a message of its own; the caller still takes the
    // user to the field.
    if (cep.isEmpty())
        return false;
    qryCEP->Close();
    qryCEP->ParamByName(QStringLiteral("CEP"))->SetAsString(cep);
    qryCEP->Open();
    const bool cadastrado = !qryCEP->IsEmpty();
    // Closed before the message, so the query is not held open while the user reads it.
    qryCEP->Close();
    if (!cadastrado)
        MessageDlg(QStringLiteral("O CEP %1 não está cadastrado.").arg(cep), mtInformation, {mbOK},
                   0);
    return cadastrado;
}

bool TF_Entidade2_Cliente::ValidaCNPJMatriz()
{
    const QString matriz = Campo("CGC_MATRIZ")->AsString();
    // The head office's number is checked for type "J" when it is filled in; other cases pass.
    if (Campo("TIPO_PESSOA")->AsString() != u"J" || matriz.isEmpty())
        return true;
    // The database function answers "N" for a number it does not accept. Any other answer passes,
    // an empty one included.
    const QString valido =
        ValorDaConsulta(
            QStringLiteral("SELECT /*PRG#4358*/ ORLEX_MAT.CNPJ(:cnpj) \"valido\" FROM DUAL"),
            {{QStringLiteral("cnpj"), matriz}})
            .toString();
    // "99.999.999/9999-99" is refused however the edit mask stored it.
    QString digitos = matriz;
    // Reduced to its digits, "99.999.999/9999-99" becomes fourteen nines, the same as when it was
    // stored without punctuation.
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (valido != u"N" && digitos != u"99999999999999")
        return true;
    MessageDlg(QStringLiteral("CNPJ Matriz inválido! "), mtInformation, {mbOK}, 0);
    return false;
}

// Without the web service the postal code has to lead to a city in the local tables; with it, a
// Consulta result other than 0 means not found. Type "E" passes either way. The first branch reads
// the type from the entity kept in this unit, so GravaCliente must fill that before calling.
bool TF_Entidade2_Cliente::CepCobrancaEncontrado()
{
    const QString cep = Campo("CEP_COBRANCA")->AsString();
    if (!WebServiceCep()) {
        if (cliente_grava::Entidade.TipoPessoa == u"E" ||
            !ValorDaConsulta(QString::fromLatin1(cliente_grava::SqlCidadeDoCep),
                             {{QStringLiteral("CEP"), cep}})
                 .isNull())
            return true;
        MessageDlg(QStringLiteral("CEP não encontrado!"), mtWarning, {mbOK}, 0);
        return false;
    }
    // Consulta stands first in the condition, so it runs for foreign customers too, though its
    // result does not refuse them.
    if (F_CEP->Consulta(cep) != 0 && Campo("TIPO_PESSOA")->AsString() != u"E") {
        MessageDlg(QStringLiteral("CEP não encontrado!"), mtError, {mbOK}, 0);
        return false;
    }
    return true;
}

// Gives the entity the customer role once: the link is looked for first, and a second save finds
// it and inserts nothing. It runs inside GravaCliente's savepoint, so a failure later in the save
// takes the link back as well.
void TF_Entidade2_Cliente::VinculaPapelCliente()
{
    TQuery *setup = F_Entidade2_Detalhe->Q_Parametro_Setup;
    if (!setup->Active())
        setup->Open();
    // An empty setup table gives the role type 0, which is then used for both the search and the
    // insert.
    const double tipo =
        setup->IsEmpty() ? 0 : setup->FieldByName(QStringLiteral("Cliente"))->AsFloat();
    const double entidade = Campo("ID_ENTIDADE")->AsFloat();
    qryRelacEntidade->Close();
    qryRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(entidade);
    qryRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetAsFloat(tipo);
    qryRelacEntidade->Open();
    const bool vinculado = !qryRelacEntidade->IsEmpty();
    qryRelacEntidade->Close();
    if (vinculado)
        return;
    // The query is closed and opened again to get a new number for each link instead of one
    // already read.
    qryProxIdRelacEntidade->Close();
    qryProxIdRelacEntidade->Open();
    const double id = qryProxIdRelacEntidade->Fields(0)->AsFloat();
    qryProxIdRelacEntidade->Close();
    qryInsRelacEntidade->ParamByName(QStringLiteral("ID_RELACIONAMENTO_ENTIDADE"))->SetAsFloat(id);
    qryInsRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(entidade);
    qryInsRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetAsFloat(tipo);
    qryInsRelacEntidade->ExecSQL();
}

// Returns false when the billing postal code is not found. Nothing has been written by then, and
// the row stays in editing with the entity's data already copied in. Refusals by the checks and
// database errors leave as exceptions, after the savepoint has undone the writes, so a caller must
// be ready for both.
bool TF_Entidade2_Cliente::GravaCliente()
{
    // 1.
    // A new row stays new after a failed save put it back into editing.
    inserindoNovo = false;
    if (qryCliente->State() == dsInsert || qryCliente->UpdateStatus() == usInserted) {
        // A new customer takes the code of its entity instead of one from a sequence. The test
        // above also looks at UpdateStatus because a row whose first save failed is back in
        // dsEdit, and its state alone would make it pass for an existing customer.
        Campo("CODIGO_CLIENTE")->SetValue(ValorEntidade("CODIGO_ENTIDADE"));
        inserindoNovo = true;
    }
    // 2.
    F_Entidade2_Detalhe->PegaDadosEntidade(cliente_grava::Entidade);
    const TEntidade &e = cliente_grava::Entidade;
    // 3.
    if (!EmEdicao())
        qryCliente->Edit();
    // These columns belong to the entity and are copied at each save, so a value changed in the
    // customer's row alone does not last. The billing columns are left out and keep what the user
    // typed.
    Campo("ID_ENTIDADE")->SetAsInteger(e.ID);
    Campo("TIPO_PESSOA")->SetAsString(e.TipoPessoa);
    Campo("UF")->SetAsString(e.UF);
    Campo("CEP")->SetAsString(e.CEP);
    Campo("CIDADE")->SetAsString(e.Cidade);
    Campo("FONE")->SetAsString(e.Fone);
    Campo("INSCRICAO_ESTADUAL")->SetAsString(e.IE);
    Campo("NOME_FANTAZIA")->SetAsString(e.Fantasia);
    Campo("RAZAO_SOCIAL")->SetAsString(e.Nome);
    Campo("ENDERECO")->SetAsString(e.Endereco);
    Campo("NUMERO")->SetAsString(e.Numero);
    // The billing postal code is checked before anything is written.
    if (!CepCobrancaEncontrado())
        return false;
    // Counts how deep the saves are nested. Called from a child list's button it is 1 here; called
    // from GravaComCredito, which has already counted itself, it is 2. The scope guard takes the
    // count back on every way out.
    ++FGravacoes;
    TScopeExit fim([this] { --FGravacoes; });
    try {
        // From here to Keep, an exception takes the transaction back to this savepoint while the
        // entity detail's earlier work remains.
        TSavepointGuard trabalho(qryCliente->Database(), QStringLiteral("orlex_grava_cliente"));
        // 4. The post runs the checks.
        qryCliente->ApplyUpdates();
        // The role link and the queued writes come after the row is applied, so for a new customer
        // the row already exists in the transaction when they run.
        VinculaPapelCliente();
        for (const std::function<void()> &escrita : FGravarComCliente)
            escrita();
        // 6.
        if (inserindoNovo && e.TipoPessoa == u"J" &&
            ConsultaSefazAtiva(QStringLiteral("ENTIDADE"), PegaEmpresa().toDouble(), e.ID))
            F_Entidade2_Detalhe->ConsultarDadosSefaz(e.CGC, e.UF, CodigoCliente(), CodigoCliente(),
                                                     Consulta);
        trabalho.Keep();
    } catch (...) {
        // The queue is dropped because the next attempt posts again and its checks queue the same
        // writes anew; keeping them would run each one twice.
        FGravarComCliente.clear();
        // Back to editing so the user can correct what was typed and save again. The exception
        // then goes on to the caller.
        if (!EmEdicao())
            qryCliente->Edit();
        throw;
    }
    // Emptied after success as well, otherwise the next save would repeat these writes.
    FGravarComCliente.clear();
    // 5. Only the outermost save empties the cache, once all its work was kept.
    if (FGravacoes == 1)
        qryCliente->CommitUpdates();
    return true;
}

bool TF_Entidade2_Cliente::GravaComCredito()
{
    // Counted before GravaCliente runs, so that the inner save sees 2 and leaves the cached
    // changes pending. If the credit request then fails, the row is still marked as unsaved and
    // the next attempt writes it again.
    ++FGravacoes;
    TScopeExit fim([this] { --FGravacoes; });
    try {
        TSavepointGuard trabalho(qryCliente->Database(), QStringLiteral("orlex_grava_credito"));
        // Leaving here without Keep undoes the outer savepoint, under which nothing has been
        // written.
        if (!GravaCliente())
            return false;
        // The request comes after the save because a new customer gets its CODIGO_CLIENTE there.
        if (SolicitouAlteracaoCredito())
            InsereLimiteCredito(qryCliente);
        trabalho.Keep();
    } catch (...) {
        // GravaCliente may have succeeded and left the row out of editing before the request
        // failed, so the state is checked again here.
        if (!EmEdicao())
            qryCliente->Edit();
        throw;
    }
    if (FGravacoes == 1)
        qryCliente->CommitUpdates();
    // The request is made once for the value typed.
    SetGuardaValorCredito(DBE_LimiteCliente->Text());
    // With the limit changed from 5000 to 8000, the first save makes one request and keeps "8000";
    // a second save compares "8000" with "8000" and makes none.
    SetSolicitouAlteracaoCredito(false);
    return true;
}

void TF_Entidade2_Cliente::InsereLimiteCredito(TQuery *AQuery)
{
    // The amount requested is the row's LIMITE_CREDITO_AJUSTADO, not the edit's text. The key,
    // date and user come from the database within the same statement, so the caller supplies just
    // the customer and the amount.
    ExecutaComando(
        QStringLiteral("INSERT /*PRG#4358*/ INTO ORLEX_FIN.LIMITE_SOLICITACAO"
                       " (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO,"
                       " SITUACAO, MOTIVO, ORIGEM)"
                       " VALUES (ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :CODIGO_CLIENTE, SYSDATE,"
                       " USER, :VALOR_SOLICITADO, 'P', 'LIMITE DE CRÉDITO INICIAL', 'EN')"),
        {{QStringLiteral("CODIGO_CLIENTE"),
          AQuery->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()},
         {QStringLiteral("VALOR_SOLICITADO"),
          AQuery->FieldByName(QStringLiteral("LIMITE_CREDITO_AJUSTADO"))->Value()}});
}

void TF_Entidade2_Cliente::B_SolicitarCreditoClick(TObject *)
{
    // A new request of origin "ES" for this customer, saved within the register's open work.
    Application->CreateForm(F_Solicita_Alteracao_Limite_Credito);
    // CreateForm leaves the window in the global variable, and this pointer takes over its
    // release.
    std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
        F_Solicita_Alteracao_Limite_Credito);
    // Declared after the owner, so it runs before it on the way out: the global is cleared first
    // and the window freed next, and the global does not point to a freed window.
    TScopeExit esquece([] { F_Solicita_Alteracao_Limite_Credito = nullptr; });
    // Reached through the global of the request's detail window, which must already exist once the
    // list window has been created.
    F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(
        qryCliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat(), QStringLiteral("ES"));
}

// ---- Database errors ------------------------------------------------------------------------

void TF_Entidade2_Cliente::qryClienteUpdateError(TDataSet *, EDatabaseError &e, TUpdateKind,
                                                 TUpdateAction &action)
{
    struct TRegra {
        const char *Nome;
        const char *Texto;
        TTabSheet *Aba;
        TWinControl *Foco;
    };
    // Each rule ties a database constraint, found by its name inside the error text, to a message,
    // the tab to show and the control to focus. Null stands for no control. A constraint renamed
    // in the database would no longer be found here and would fall to the general message.
    const TRegra regras[] = {
        {"ORLEX_FIN.FIN0010_0051", "A situação do cliente não pode ser nula.", tsDadosPessoais,
         DBESITUACAO},
        {"ORLEX_FIN.FIN0010_0060", "O tipo de troca não pode estar indefinido.", tsPreferencias,
         nullptr},
        {"ORLEX_FIN.FIN0010_0057", "A espécie de pagamento não pode estar indefinida.",
         tsPreferencias, nullptr}};
    // Set before the search so that it holds on every way out: the write is abandoned, and the
    // user has already had the message from here.
    action = uaAbort;
    for (const TRegra &r : regras) {
        if (!e.Message().contains(QLatin1String(r.Nome)))
            continue;
        Application->MessageBox(QString::fromUtf8(r.Texto), QStringLiteral("Mensagem"),
                                MB_OK | MB_ICONWARNING);
        // The tab comes first, since its control cannot take the focus while the tab is hidden.
        PageControl1->SetActivePage(r.Aba);
        if (r.Foco && r.Foco->CanFocus())
            r.Foco->SetFocus();
        return;
    }
    // An error that matches no rule is shown with the database's own text.
    MessageDlg(QStringLiteral("Erro durante a gravação dos dados.\n") + e.Message(), mtError,
               {mbOK}, 0);
}

// ---- Closing --------------------------------------------------------------------------------

void TF_Entidade2_Cliente::B_SairClick(TObject *)
{
    // This just asks the window to close; the question about unsaved data is put by
    // FormCloseQuery.
    SetModalResult(mrCancel);
}

void TF_Entidade2_Cliente::FormCloseQuery(TObject *, bool &CanClose)
{
    // With nothing under edit there is nothing to ask, and CanClose keeps the value it came with.
    if (SomenteConsulta || !qryCliente->Active() || !EmEdicao())
        return;
    const int r =
        Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDCANCEL) {
        CanClose = false;
        return;
    }
    // "No" lets the window close without writing the row.
    if (r != IDYES)
        return;
    // The save of the close writes the credit-limit change typed, too.
    try {
        SaidaDoFocado(true);
        SetSolicitouAlteracaoCredito(DBE_LimiteCliente->Text() != GuardaValorCredito());
        // A save that returns false keeps the window open, with the row still in editing.
        CanClose = GravaComCredito();
    } catch (...) {
        // An exception is handled here instead of being passed on: the user sees the error and the
        // window stays open for another try.
        CanClose = false;
        Application->HandleException(this, std::current_exception());
    }
}

// Closing is refused by setting Action to caNone after a message. Both checks that can do so are
// skipped when the window is just for consultation.
void TF_Entidade2_Cliente::FormClose(TObject *, TCloseAction &Action)
{
    // 1.
    bool codigoTipo = false;
    // An empty or non-numeric type leaves the flag false, and the check for owner and sales agent
    // is then skipped.
    const double tipoCadastro = DBEdit20->Text().trimmed().toDouble(&codigoTipo);
    TQuery *entidade = F_Entidade2_Detalhe ? F_Entidade2_Detalhe->qryEntidade : nullptr;
    // Entities registered up to the fixed date are exempt from the check. The detail and its query
    // are tested first because this may run when they are no longer there.
    if (!SomenteConsulta && qryCliente->Active() && codigoTipo && entidade && entidade->Active() &&
        entidade->FieldByName(QStringLiteral("DATA_CADASTRO"))->AsDateTime() >
            EncodeDate(2004, 1, 5)) {
        const std::unique_ptr<TQuery> tipo = AbreConsulta(
            QStringLiteral("SELECT /*PRG#4358*/ NVL(PROPRIETARIO, 0), NVL(AGENTE_VENDA, 0)"
                           "  FROM ORLEX_FIN.TIPO_CADASTRO WHERE CODIGO = :CODIGO"),
            {{QStringLiteral("CODIGO"), tipoCadastro}});
        if (!tipo->IsEmpty() &&
            (tipo->Fields(0)->AsInteger() == 1 || tipo->Fields(1)->AsInteger() == 1)) {
            const QHash<QString, QVariant> cliente{{QStringLiteral("CODIGO"), CodigoCliente()}};
            // Answers true when the given table has no row for this customer. The table name is
            // put into the text because a parameter cannot stand for one, so it has to come from
            // the constants below.
            auto falta = [&cliente](const char *tabela) {
                return ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ 1 FROM %1"
                                                      " WHERE CODIGO_CLIENTE = :CODIGO")
                                           .arg(QLatin1String(tabela)),
                                       cliente)
                    .isNull();
            };
            const char *mensagem = nullptr;
            // Type 14 is excused from the owner but not from the sales agent. One message is given
            // at a time: with both missing, the owner is asked for first and the agent at the next
            // attempt.
            if (Campo("CODIGO_TIPO_CLIENTE")->AsFloat() != 14 &&
                falta("ORLEX_FIN.CLIENTE_PROPRIETARIO"))
                mensagem = "É necessário incluir o proprietário";
            else if (falta("ORLEX_FIN.CLIENTE_REPRESENTANTE"))
                mensagem = "É necessário incluir o Agente de Venda!";
            if (mensagem) {
                MessageDlg(QString::fromUtf8(mensagem), mtWarning, {mbOK}, 0);
                Action = caNone;
                // Returns before the queries are released, so the window that stays open still has
                // its lists.
                return;
            }
        }
    }
    // 2.
    qryCEP->Unprepare();
    qryCidade->Unprepare();
    Passo(TPassoCliente::FechaListas);
    // The credit controls are disabled once the owner and agent check has let the closing go on.
    DBE_LimiteCliente->SetEnabled(false);
    B_SolicitarCredito->SetEnabled(false);
    // 3.
    if (!SomenteConsulta && PossuiCNAE() && ContaCNAEPadrao() == 0) {
        MessageDlg(QStringLiteral("ATENÇÃO: Para clientes que possuem CNAEs cadastrados, é "
                                  "necessário eleger um padrão!\nPor favor, verifique na aba "
                                  "Dados Pessoais!"),
                   mtWarning, {mbOK}, 0);
        PageControl1->SetActivePage(tsPreferencias);
        MostraAba(QStringLiteral("TabSheet6"));
        Action = caNone;
    }
}
