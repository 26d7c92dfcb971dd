#include "receivables/TituloReceberRegras.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orlex::receivables {

namespace {

using Parametros = std::vector<std::pair<QString, QVariant>>;

// The first column of the first row of the statement, Null without rows; the values bound.
QVariant Valor(const QStringList &sql, const Parametros &parametros = {})
{
    auto q = orlex::frame::NovaConsulta(sql);
    for (const auto &[nome, valor] : parametros)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
}

TField *Campo(TDataSet *lista, const char *nome)
{
    return lista->FieldByName(QString::fromLatin1(nome));
}

// A code on the row that names someone: set and not 0.
bool CodigoInformado(TField *campo)
{
    return !campo->IsNull() && campo->AsFloat() != 0;
}

[[noreturn]] void Recusa(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    Abort();
}

// The partner behind a customer (or issuer) or agent code must be active.
void ConfereEntidade(TField *codigo, const QString &tabela, const QString &colunaCodigo,
                     const QString &quem)
{
    if (!CodigoInformado(codigo))
        return;
    const QVariant entidade =
        Valor({QStringLiteral("SELECT ID_ENTIDADE FROM ") + tabela,
               QStringLiteral(" WHERE ") + colunaCodigo + QStringLiteral(" = :CODIGO")},
              {{QStringLiteral("CODIGO"), codigo->AsVariant()}});
    if (entidade.isNull())
        return; // no name found: the detail's look-up reports an unknown code
    if (EntidadeAtiva(entidade.toDouble()) != 1)
        Recusa(QStringLiteral("Atenção! Esse ") + quem +
                   QStringLiteral(" encontra-se inativado no Sistema. Verificar o Cadastro de "
                                  "Entidades! "),
               mtError);
}

// The supplier advance the title reimburses, if any, checked: the title's value, what was paid
// of the advance's payable title and the values of the advance's other reimbursing titles,
// to the cent, may not exceed the advance.
void ConfereAdiantamento(TDataSet *lista)
{
    const QVariant chave = Campo(lista, "CHAVE")->AsVariant();
    auto adiantamento = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4049*/ A.ID_ADIANTAMENTO_FORNECEDOR, A.VALOR_ADIANTAMENTO,"),
         QStringLiteral("       A.DATA_CRIACAO,"),
         QStringLiteral("       (SELECT NVL(SUM(V.VALOR_PAGO), 0) FROM ORLEX_MAT.VENCIMENTOS_NOTA V"),
         QStringLiteral("         WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR) PAGO,"),
         QStringLiteral("       (SELECT NVL(SUM(T.VALOR), 0)"),
         QStringLiteral("          FROM ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO O"),
         QStringLiteral("          JOIN ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("            ON T.SEQUENCIAL_TITULO_RECEBER = O.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("         WHERE O.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR"),
         QStringLiteral("           AND O.SEQUENCIAL_TITULO_RECEBER <> :CHAVE) OUTROS"),
         QStringLiteral("  FROM ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO R"),
         QStringLiteral("  JOIN ORLEX_FIN.ADIANTAMENTO_FORNECEDOR A"),
         QStringLiteral("    ON A.ID_ADIANTAMENTO_FORNECEDOR = R.ID_ADIANTAMENTO_FORNECEDOR"),
         QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    adiantamento->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    adiantamento->Open();
    if (adiantamento->IsEmpty())
        return;
    const double valor = Campo(lista, "VALOR")->AsFloat();
    const double pago = adiantamento->FieldByName(QStringLiteral("PAGO"))->AsFloat();
    const double outros = adiantamento->FieldByName(QStringLiteral("OUTROS"))->AsFloat();
    const double limite = adiantamento->FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat();
    if (ArredondaValor(2, valor + pago + outros) <= ArredondaValor(2, limite))
        return;
    const QString formato = QStringLiteral("####0.00");
    ShowMessage(
        QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia ") +
        DateTimeToStr(adiantamento->FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime()) +
        QStringLiteral(".A somatória dos ressarcimentos: ") + FormatFloat(formato, valor + outros) +
        QStringLiteral(" com valor compensado :") + FormatFloat(formato, pago) +
        QStringLiteral(", ultrapassa o valor do adiantamento:") + FormatFloat(formato, limite) +
        QStringLiteral(". Por Favor, verifique!"));
    Abort();
}

// The days back a manual title's issue date may go (0: no window).
double DiasEmissaoAvulso()
{
    return Valor({QStringLiteral("SELECT VALOR_N FROM ORLEX_FIS.PARAMETRO_CONTABIL"),
                  QStringLiteral(" WHERE NOME = :NOME")},
                 {{QStringLiteral("NOME"), QStringLiteral("p$dias_emissao_titulo_avulso")}})
        .toDouble();
}

// The unified chart's cost-object rules for the revenue item's ledger account of the title's
// company (or of the company it is a branch of): a required cost object on a new title, a cost
// object on the row that is active and linked to the account, none on an account without a
// cost centre.
void ConfereObjetoCusto(TDataSet *lista, bool inserindo, bool obrigatorio)
{
    TField *empenho = Campo(lista, "CODIGO_EMPENHO");
    if (empenho->IsNull())
        return;
    auto conta = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT CC.CODIGO_CONTA_CONTABIL, NVL(CC.POSSUI_CENTRO_CUSTO, 0)"
                        " POSSUI_CENTRO_CUSTO,"),
         QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"),
         QStringLiteral("         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL)"
                        " POSSUI_OBJETO_CUSTO"),
         QStringLiteral("  FROM ORLEX_FIS.CONTA_CONTABIL CC"),
         QStringLiteral(" WHERE CC.CONTA = :CODIGO_EMPENHO"),
         QStringLiteral("   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral(
             "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
             " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"),
         QStringLiteral(
             " ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :CODIGO_EMPRESA THEN 0 ELSE 1 END")});
    conta->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(empenho->AsVariant());
    conta->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(Campo(lista, "CODIGO_EMPRESA")->AsVariant());
    conta->Open();
    if (conta->IsEmpty())
        return; // no account: the analytic-account check refuses the revenue item
    TField *objeto = Campo(lista, "CODIGO_OBJETO_CUSTO");
    if (conta->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger() > 0) {
        if (inserindo && obrigatorio && objeto->IsNull()) {
            ShowMessage(QStringLiteral("Objeto de Custo Obrigatório"));
            Abort();
        }
        if (!objeto->IsNull() &&
            Valor({QStringLiteral("SELECT COUNT(*)"),
                   QStringLiteral("  FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"),
                   QStringLiteral("  JOIN ORLEX_GER.OBJETO_CUSTO O"),
                   QStringLiteral("    ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO"),
                   QStringLiteral(" WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"),
                   QStringLiteral("   AND X.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"),
                   QStringLiteral("   AND O.ATIVO = 1")},
                  {{QStringLiteral("CODIGO_CONTA_CONTABIL"),
                    conta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->AsVariant()},
                   {QStringLiteral("CODIGO_OBJETO_CUSTO"), objeto->AsVariant()}})
                    .toDouble() == 0)
            Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                  "Verificar Tabela de Rateio! "),
                   mtError);
    }
    if (conta->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger() == 0 &&
        !objeto->IsNull())
        objeto->Clear();
}

} // namespace

bool HabilitarDataEmissao(TDataSet *lista)
{
    if (lista->State() != dsInsert || !Campo(lista, "ORIGEM")->AsString().startsWith(u'D'))
        return false;
    return DiasEmissaoAvulso() > 0;
}

std::vector<bool> OrigensNaAlteracao(int opcoes, const QString &origemMostrada)
{
    const bool faturamento = origemMostrada == u"F";
    std::vector<bool> habilitadas(std::size_t(std::max(opcoes, 0)), false);
    for (int i = 0; i < opcoes; ++i)
        habilitadas[std::size_t(i)] = i < 2 ? !faturamento : i >= 6 && !faturamento;
    return habilitadas;
}

void RegrasTituloReceber::Liga(TQuery *lista)
{
    lista->AfterInsert = [this](TDataSet *d) { AfterInsert(d); };
    lista->AfterEdit = [this](TDataSet *d) { AfterEdit(d); };
    lista->BeforePost = [this](TDataSet *d) { BeforePost(d); };
    lista->AfterPost = [this](TDataSet *d) { AfterPost(d); };
}

void RegrasTituloReceber::AfterInsert(TDataSet *lista)
{
    Campo(lista, "CHAVE")
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_RECEBER")));
    double empresa = EmpresaEscolhida ? EmpresaEscolhida() : 0;
    if (empresa <= 0)
        empresa = PegaEmpresa().toDouble();
    Campo(lista, "CODIGO_EMPRESA")->SetAsFloat(empresa);
    Campo(lista, "CODIGO_EMPRESA_LOCAL")->SetAsFloat(empresa);
    if (EmpresaLocalDoDetalhe)
        EmpresaLocalDoDetalhe();
    Campo(lista, "ORIGEM")->SetAsString(QStringLiteral("D"));
    Campo(lista, "MANUAL")->SetAsInteger(1);
    Campo(lista, "SITUACAO_APROVACAO")->SetAsString(QStringLiteral("P"));
    Campo(lista, "DESCRICAO_SITUACAO_APROVACAO")->SetAsString(QStringLiteral("Pendente"));
    Campo(lista, "CODIGO_INDICE")
        ->SetAsVariant(Valor({QStringLiteral("SELECT CODIGO_INDICE FROM ORLEX_FIS.EMPRESA"),
                              QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
                             {{QStringLiteral("CODIGO_EMPRESA"), empresa}}));
    Campo(lista, "DATA_EMISSAO")->SetAsDateTime(Date());
    auto especie = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT CODIGO_ESPECIE, DESCRICAO FROM ORLEX_FIN.ESPECIE_TITULO"),
         QStringLiteral(" ORDER BY CODIGO_ESPECIE DESC")});
    especie->Open();
    if (!especie->IsEmpty()) {
        Campo(lista, "CODIGO_ESPECIE")->SetAsVariant(especie->Fields(0)->AsVariant());
        Campo(lista, "DESCRICAO_ESPECIE_TITULO")->SetAsVariant(especie->Fields(1)->AsVariant());
    }
    Campo(lista, "VALOR_FECHAMENTO_CAMBIO")->SetAsFloat(0);
    Campo(lista, "CIFRA_MOEDA_NACIONAL")
        ->SetAsVariant(
            Valor({QStringLiteral("SELECT I.CIFRA"), QStringLiteral("  FROM ORLEX.CONFIG_ORLEX C"),
                   QStringLiteral("  JOIN ORLEX_FIN.INDICE I"),
                   QStringLiteral("    ON I.CODIGO_INDICE = C.MOEDA_NACIONAL")}));
    Campo(lista, "NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("."));
}

void RegrasTituloReceber::AfterEdit(TDataSet *lista)
{
    if (MudancaMarca || FProrrogando || !OrigensDoDetalhe)
        return;
    // the row has just gone into edit: the origin it holds is the one the detail shows
    const bool academico =
        Valor({QStringLiteral("SELECT UTILIZA_ACADEMICO FROM ORLEX.CONFIG_ORLEX")}).toInt() == 1;
    OrigensDoDetalhe(OrigensNaAlteracao(academico ? 7 : 6, Campo(lista, "ORIGEM")->AsString()));
}

void RegrasTituloReceber::BeforePost(TDataSet *lista)
{
    TField *marca = lista->FindField(QStringLiteral("check"));
    FSoMarca = MudancaMarca || (marca && lista->State() == dsEdit &&
                                marca->AsFloat() != marca->OldValue().toDouble());
    if (FSoMarca)
        return;
    const bool inserindo = lista->State() == dsInsert;
    const QString origem = Campo(lista, "ORIGEM")->AsString();

    // 1. A new title is manual when it is of the origin "Diversos".
    if (inserindo)
        Campo(lista, "MANUAL")->SetAsInteger(origem == u"D" ? 1 : 0);

    // 2. The species' key from the code the row shows.
    Campo(lista, "SEQUENCIAL_ESPECIE_TITULO")
        ->SetAsVariant(Valor(
            {QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO"),
             QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"),
             QStringLiteral(" WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE")},
            {{QStringLiteral("CODIGO_ESPECIE"), Campo(lista, "CODIGO_ESPECIE")->AsVariant()}}));

    // 4. Invoicing titles are made by invoicing only.
    if (inserindo && origem == u"F")
        Recusa(QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"),
               mtInformation);

    // 5. The title's description: the customer's name, else the revenue item's.
    TField *empenho = Campo(lista, "CODIGO_EMPENHO");
    const Parametros porEmpenho = {{QStringLiteral("CODIGO_EMPENHO"), empenho->AsVariant()}};
    TField *cliente = Campo(lista, "CODIGO_CLIENTE");
    Campo(lista, "DESCRICAO_TITULO")
        ->SetAsVariant(cliente->IsNull()
                           ? Valor({QStringLiteral("SELECT DESCRICAO FROM ORLEX_GER.EMPENHO"),
                                    QStringLiteral(" WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO")},
                                   porEmpenho)
                           : Valor({QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE"),
                                    QStringLiteral(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE")},
                                   {{QStringLiteral("CODIGO_CLIENTE"), cliente->AsVariant()}}));

    // 6. The revenue item's group is of revenues or non-operating items.
    const bool unificado = PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
    const QString tipoGrupo =
        empenho->IsNull()
            ? QString()
            : Valor({QStringLiteral("SELECT G.TIPO"), QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
                     QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO G"),
                     QStringLiteral("    ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
                     QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")},
                    porEmpenho)
                  .toString();
    if (tipoGrupo != u"R" && tipoGrupo != u"I")
        Recusa(unificado ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo "
                                          "'Receitas' ou 'Não Operacionais' !")
                         : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo "
                                          "'Receitas' ou 'Não Operacionais' !"),
               mtError);

    const bool obrigatorio =
        Valor({QStringLiteral("SELECT OBRIGATORIO_OBJETO_CUSTO FROM ORLEX_FIN.PARAMETROS"),
               QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
              {{QStringLiteral("CODIGO_EMPRESA"), Campo(lista, "CODIGO_EMPRESA")->AsVariant()}})
            .toInt() == 1;

    // 7. With the unified chart, the cost object follows the revenue item's ledger account.
    if (unificado)
        ConfereObjetoCusto(lista, inserindo, obrigatorio);

    // 7. With the unified chart, the revenue item is an active financial item that is an
    // analytic account of the title's company or of a company the title's company is a branch of.
    if (unificado && !empenho->IsNull()) {
        const QVariant contas = Valor(
            {QStringLiteral("SELECT COUNT(*)"), QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
             QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
             QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO"),
             QStringLiteral("   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
             QStringLiteral("   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
             QStringLiteral("        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"),
             QStringLiteral("                                   FROM ORLEX_FIS.FILIAL F"),
             QStringLiteral("                                  WHERE F.CODIGO_EMPRESA_FILIAL = "
                            ":CODIGO_EMPRESA))"),
             QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL FI"),
             QStringLiteral("                    WHERE FI.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"),
             QStringLiteral("                      AND FI.CONTA_PAI = CC.CONTA)")},
            {{QStringLiteral("CODIGO_EMPENHO"), empenho->AsVariant()},
             {QStringLiteral("CODIGO_EMPRESA"), Campo(lista, "CODIGO_EMPRESA")->AsVariant()}});
        if (contas.toDouble() == 0)
            Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não "
                                  "visível no Módulo Financeiro! É necessário configurá-la no "
                                  "cadastro de Plano de Contas! "),
                   mtError);
    }

    // 7. Without the unified chart, a new title of a company that requires it has a cost object.
    if (!unificado && inserindo && Campo(lista, "CODIGO_OBJETO_CUSTO")->IsNull() && obrigatorio) {
        ShowMessage(QStringLiteral("Objeto de Custo Obrigatório"));
        Abort();
    }

    // 8. The collection type of the row's collection species.
    Campo(lista, "TIPO_COBRANCA")
        ->SetAsVariant(Valor({QStringLiteral("SELECT TIPO FROM ORLEX_FIN.ESPECIE_COBRANCA"),
                              QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA")},
                             {{QStringLiteral("ID_ESPECIE_COBRANCA"),
                               Campo(lista, "ID_ESPECIE_COBRANCA")->AsVariant()}}));

    // 9. The detail's bank-account check, and its correspondent panel.
    if (ContaCorrenteDoDetalhe)
        ContaCorrenteDoDetalhe();

    // 10. A title that reimburses a supplier advance keeps, with what was paid of the advance's
    // payable title and the advance's other reimbursing titles, within the advance.
    ConfereAdiantamento(lista);

    // 11. Customer, issuer and agent are active partners.
    ConfereEntidade(cliente, QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                    QStringLiteral("Cliente"));
    ConfereEntidade(Campo(lista, "CODIGO_CLIENTE_EMITENTE"), QStringLiteral("ORLEX_FIN.CLIENTE"),
                    QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Emitente"));
    ConfereEntidade(Campo(lista, "CODIGO_REPRESENTANTE"), QStringLiteral("ORLEX_FIN.REPRESENTANTE"),
                    QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("Agente"));

    // 12. A new manual title's issue date lies in the window of the accounting parameter.
    if (HabilitarDataEmissao(lista)) {
        const TDateTime hoje = Date();
        const TDateTime primeira = hoje - DiasEmissaoAvulso();
        TField *emissao = Campo(lista, "DATA_EMISSAO");
        const TDateTime data = std::floor(emissao->AsDateTime());
        if (emissao->IsNull() || data < primeira || data > hoje) {
            Application->MessageBox(
                QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                    DateToStr(primeira) + QStringLiteral(" e ") + DateToStr(hoje),
                QStringLiteral("Atenção"), MB_OK | MB_ICONWARNING);
            Abort();
        }
        if (DataEmissaoAceita)
            DataEmissaoAceita();
    }

    // 13. The approval columns shown for a title that was never sent for approval.
    if (origem != u"F") {
        TField *usuario = Campo(lista, "USUARIO_APROVA");
        TField *criador = Campo(lista, "USUARIO_CRIACAO");
        if (usuario->AsString().isEmpty() && !criador->IsNull())
            usuario->SetAsVariant(criador->AsVariant());
        TField *data = Campo(lista, "DATA_APROVA");
        TField *criacao = Campo(lista, "DATA_CRIACAO");
        if (data->IsNull() && !criacao->IsNull())
            data->SetAsVariant(criacao->AsVariant());
    }
}

void RegrasTituloReceber::AfterPost(TDataSet *lista)
{
    if (MudancaMarca || FSoMarca || FProrrogando)
        return;
    // With data replication the company of a saved title is fixed in the detail.
    if (TravaEmpresaDoDetalhe && CodigoInformado(Campo(lista, "CODIGO_EMPRESA")) &&
        Valor({QStringLiteral("SELECT UTILIZA_REPLICACAO_DADOS FROM ORLEX.CONFIG_ORLEX")})
                .toInt() == 1)
        TravaEmpresaDoDetalhe();
    BancoGravado = Campo(lista, "CODIGO_BANCO")->AsVariant();
    ContaGravada = Campo(lista, "SEQUENCIAL_CONTA_CORRENTE")->AsVariant();
    TField *vencimento = Campo(lista, "DATA_VENCIMENTO");
    if (vencimento->IsNull())
        return;
    const QVariant prorrogado =
        Valor({QStringLiteral("SELECT ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO("
                              ":CODIGO_EMPRESA_LOCAL, :DATA_VENCIMENTO) FROM DUAL")},
              {{QStringLiteral("CODIGO_EMPRESA_LOCAL"),
                Campo(lista, "CODIGO_EMPRESA_LOCAL")->AsVariant()},
               {QStringLiteral("DATA_VENCIMENTO"), vencimento->AsVariant()}});
    if (prorrogado.isNull())
        return;
    const TDateTime novo = orlex::db::VariantToDateTime(prorrogado);
    if (novo == vencimento->AsDateTime())
        return;
    FProrrogando = true;
    try {
        lista->Edit();
        vencimento->SetAsDateTime(novo);
        lista->Post();
    } catch (...) {
        FProrrogando = false;
        throw;
    }
    FProrrogando = false;
    // The moved date stays in the cache with the row: the save that made this post applies it
    // once with the rest (applying it here as well would write the row twice).
}

} // namespace orlex::receivables
