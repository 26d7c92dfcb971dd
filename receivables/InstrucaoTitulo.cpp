/*
 * Handles collection instructions on receivable titles, from the catalogue to the rows written.
 * LeInstrucaoCobranca loads a catalogue entry whose Forma decides how the complement is masked,
 * checked and stored; GravaInstrucoes then writes a batch under one savepoint and, outside a goods
 * return, may recalculate a title's fine and daily interest. A second group serves the goods
 * return: it proposes the instruction and its amount, and before closing compares the amounts
 * written with the return's total. PredicadoInstrucao builds the condition for the title search.
 */
#include "receivables/InstrucaoTitulo.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

namespace orlex::receivables {

using orlex::frame::NovaConsulta;

// The Complemento flag is tested first, so a type left on an entry without complement has no
// effect. A type other than V, D or N, an empty one included, is treated as free text.
FormaComplemento InstrucaoCatalogo::Forma() const
{
    if (!Complemento || TipoComplemento == u"V")
        return FormaComplemento::Nenhum;
    if (TipoComplemento == u"D")
        return FormaComplemento::Data;
    if (TipoComplemento == u"N")
        return FormaComplemento::Numero;
    return FormaComplemento::Texto;
}

// An unknown code gives back a default entry, with Existe not set by this function; callers must
// test Existe before they use the other fields.
InstrucaoCatalogo LeInstrucaoCobranca(double codigo)
{
    InstrucaoCatalogo i;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO,"),
         QStringLiteral(
             "       GERA_REMESSA, ATUALIZA_TITULO, TIPO_MODIFICACAO, VISIVEL_TITULO_RECEBER,"),
         QStringLiteral("       ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO("
                        "CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO"),
         QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_COBRANCA"),
         QStringLiteral(" WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO")});
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(codigo);
    q->Open();
    if (q->IsEmpty())
        return i;
    i.Existe = true;
    i.Codigo = codigo;
    i.Descricao = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    i.CampoModificacao = q->FieldByName(QStringLiteral("CAMPO_MODIFICACAO"))->AsString().trimmed();
    i.Complemento = q->FieldByName(QStringLiteral("COMPLEMENTO"))->AsInteger() == 1;
    // The trim matters because Forma compares the whole text: a blank-padded "D " would otherwise
    // be taken as free text and escape the date check.
    i.TipoComplemento = q->FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString().trimmed();
    i.GeraRemessa = q->FieldByName(QStringLiteral("GERA_REMESSA"))->AsInteger() == 1;
    i.AtualizaTitulo = q->FieldByName(QStringLiteral("ATUALIZA_TITULO"))->AsInteger() == 1;
    i.TipoModificacao = q->FieldByName(QStringLiteral("TIPO_MODIFICACAO"))->AsString().trimmed();
    TField *visivel = q->FieldByName(QStringLiteral("VISIVEL_TITULO_RECEBER"));
    // Null counts as visible; only a value other than 1 hides the instruction.
    i.VisivelTituloReceber = visivel->IsNull() || visivel->AsInteger() == 1;
    i.Permissao = q->FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->AsInteger();
    return i;
}

QString MensagemInstrucaoInvalida()
{
    return QStringLiteral("Instrução cobrança inválida !");
}

QString MensagemSemPermissao(const QString &usuario, const QString &descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"") + usuario +
           QStringLiteral("\", não tem permissão na instrução de cobrança: \"") + descricao +
           QStringLiteral("\".  Por favor, verifique");
}

// The three parts of the mask are the pattern, a 1 that keeps the slashes in the edited text, and
// the character shown for blanks. The slashes must be kept, as RecusaComplemento parses the text
// as a date.
QString MascaraComplemento(FormaComplemento forma)
{
    return forma == FormaComplemento::Data ? QStringLiteral("99/99/0000;1;_") : QString();
}

// An empty answer means that the complement is accepted; otherwise the answer is the message for
// the user. Blanks at either end are ignored for dates and numbers. An empty number is refused,
// zero is accepted, and free text is not checked at all.
QString RecusaComplemento(FormaComplemento forma, const QString &complemento)
{
    switch (forma) {
    case FormaComplemento::Data: {
        TDateTime d = 0;
        if (!TryStrToDate(complemento.trimmed(), d))
            return QStringLiteral("Data inválida. Por favor, verifique!");
        return {};
    }
    case FormaComplemento::Numero: {
        double v = 0;
        if (!TryStrToFloat(complemento.trimmed(), v))
            return QStringLiteral("'") + complemento +
                   QStringLiteral("' não é um valor numérico válido");
        if (v < 0)
            return QStringLiteral("Não são permitidos valores negativos!");
        return {};
    }
    case FormaComplemento::Nenhum:
    case FormaComplemento::Texto:
        return {};
    }
    return {};
}

// An instruction without complement is stored as a single dot, whatever text was passed in. Other
// forms are cut to their first 30 characters without a message, so a length limit that the user
// should see has to be applied earlier.
QString ComplementoGravado(FormaComplemento forma, const QString &complemento)
{
    if (forma == FormaComplemento::Nenhum)
        return QStringLiteral(".");
    return complemento.left(30);
}

// The keys come back in the order of pendentes, one for each row, and an empty batch gives an
// empty list. An exception on any row, also one raised by relaciona, leaves before Keep and undoes
// the whole batch.
QVector<double> GravaInstrucoes(const QVector<InstrucaoPendente> &pendentes, bool devolucao,
                                const std::function<void(double chave)> &relaciona)
{
    QVector<double> chaves;
    TSavepointGuard trabalho(TDatabase::Find(QStringLiteral("Data_Base")),
                             QStringLiteral("orlex_instrucao_lote"));
    // UID is Oracle's number for the session's user, so the author of the instruction is set by
    // the database and not by the caller.
    auto insere = NovaConsulta(
        {QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"),
         QStringLiteral("  CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO,"),
         QStringLiteral("  COMPLEMENTO, OBSERVACAO, SEQ_CONTA_CORRENTE)"),
         QStringLiteral("VALUES (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA,"),
         QStringLiteral("  :SEQUENCIAL_TITULO_RECEBER, :DATA, UID, :COMPLEMENTO, :OBSERVACAO,"),
         QStringLiteral("  :SEQ_CONTA_CORRENTE)")});
    for (const InstrucaoPendente &p : pendentes) {
        const double chave = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_INSTRUCAO_TITULO"));
        insere->ParamByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))->SetAsFloat(chave);
        insere->ParamByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsFloat(p.Codigo);
        insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(p.Titulo);
        // The whole part of a TDateTime is the day and the fraction the time, so 45000.75 is
        // stored as 45000.
        insere->ParamByName(QStringLiteral("DATA"))->SetAsDate(std::floor(p.Data));
        insere->ParamByName(QStringLiteral("COMPLEMENTO"))->SetAsString(p.Complemento);
        insere->ParamByName(QStringLiteral("OBSERVACAO"))->SetAsString(p.Observacao);
        TParam *conta = insere->ParamByName(QStringLiteral("SEQ_CONTA_CORRENTE"));
        // Both a null account and account 0 are written as null, so 0 never reaches the column as
        // a key.
        if (!p.Conta.isNull() && p.Conta.toDouble() != 0)
            conta->SetAsFloat(p.Conta.toDouble());
        else
            conta->SetValue(QVariant());
        insere->ExecSQL();
        chaves.append(chave);
        // In a goods return the new key is only passed to relaciona, when one was given, and the
        // title's fine and interest stay as they are, even if the row carries an Especie. Outside
        // it, a null Especie skips the recalculation.
        if (devolucao) {
            if (relaciona)
                relaciona(chave);
        } else if (!p.Especie.isNull()) {
            // The answer is ignored on purpose of the flow: false only means that the title did
            // not qualify, and its instruction is still written.
            AplicaMoraMultaEspecie(p.Titulo, p.Especie.toDouble());
        }
    }
    trabalho.Keep();
    return chaves;
}

// Writes the fine and daily interest of the species to the title and answers true only when it did
// so. The title must be unsettled and of ORIGEM "D", the species of TIPO "CO", and their banks
// must differ. Any other case answers false with nothing changed. It sets no savepoint of its own;
// in GravaInstrucoes the batch's guard covers the update.
bool AplicaMoraMultaEspecie(double titulo, double especie)
{
    auto e =
        NovaConsulta({QStringLiteral("SELECT TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA"),
                      QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA"),
                      QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ESPECIE")});
    e->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(especie);
    e->Open();
    if (e->IsEmpty())
        return false;
    auto t = NovaConsulta({QStringLiteral("SELECT ORIGEM, CODIGO_BANCO, VALOR"),
                           QStringLiteral("  FROM ORLEX_FIN.V_TITULO_RECEBER"),
                           QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                           QStringLiteral("   AND DATA_BAIXA IS NULL")});
    t->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(titulo);
    t->Open();
    if (t->IsEmpty())
        return false;
    TField *bancoTitulo = t->FieldByName(QStringLiteral("CODIGO_BANCO"));
    TField *bancoEspecie = e->FieldByName(QStringLiteral("CODIGO_BANCO"));
    // Two null banks count as the same bank, while a null against a filled one counts as
    // different. The null flags are compared first so that a null is not read as a bank number.
    const bool mesmoBanco =
        bancoTitulo->IsNull() == bancoEspecie->IsNull() &&
        (bancoTitulo->IsNull() || bancoTitulo->AsFloat() == bancoEspecie->AsFloat());
    if (t->FieldByName(QStringLiteral("ORIGEM"))->AsString().trimmed() != u"D" ||
        e->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != u"CO" || mesmoBanco)
        return false;
    // A configuration that cannot be read counts as empty.
    auto metodoC = [](const QString &coluna) {
        try {
            return PegaConfiguracao(coluna).toString().trimmed().toUpper() == u"METODO_C";
        } catch (const Exception &) {
            return false;
        }
    };
    const double valor = t->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    const double percentualMora =
        e->FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"))->AsFloat();
    const double multaEspecie = e->FieldByName(QStringLiteral("MULTA"))->AsFloat();
    // METODO_C has the opposite effect on the two settings: for the interest it takes the species'
    // figure as it is, for the fine it makes it a percentage of the value. With VALOR 1500,
    // PERCENTUAL_MORA_DIARIA 0.2 and MULTA 2, METODO_C gives interest 0.2 and fine 30; any other
    // setting gives interest 3 and fine 2.
    const double mora =
        metodoC(QStringLiteral("CALCULO_MORA")) ? percentualMora : valor * percentualMora / 100;
    const double multa =
        metodoC(QStringLiteral("CALCULO_MULTA")) ? valor * multaEspecie / 100 : multaEspecie;
    auto altera = NovaConsulta({QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER"),
                                QStringLiteral("   SET MULTA = :MULTA, MORA_DIARIA = :MORA_DIARIA"),
                                QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    altera->ParamByName(QStringLiteral("MULTA"))->SetAsFloat(multa);
    altera->ParamByName(QStringLiteral("MORA_DIARIA"))->SetAsFloat(mora);
    altera->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(titulo);
    altera->ExecSQL();
    return true;
}

// These texts are also the quoted column names that PredicadoInstrucao puts into the SQL. Quoted
// names are matched by exact case and accent, so an entry must be spelled as the searched query
// spells its column.
const QStringList &ColunasPesquisaInstrucao()
{
    static const QStringList colunas = {QStringLiteral("Chave"),
                                        QStringLiteral("Numero"),
                                        QStringLiteral("Codigo Empresa"),
                                        QStringLiteral("Especie"),
                                        QStringLiteral("Favorecido"),
                                        QStringLiteral("Vencimento"),
                                        QStringLiteral("Valor"),
                                        QStringLiteral("Codigo Cliente"),
                                        QStringLiteral("Data Emissão"),
                                        QStringLiteral("Origem"),
                                        QStringLiteral("Codigo Banco"),
                                        QStringLiteral("ABATIMENTO"),
                                        QStringLiteral("NUMERO_TITULO_BANCO"),
                                        QStringLiteral("Borderô"),
                                        QStringLiteral("VALOR_ABERTO")};
    return colunas;
}

// valor is both input and output: the LIKE operators add their wildcards to it, and the caller
// then binds it to :WORD. "Contendo" on "Numero" with 12 gives "Numero" LIKE :WORD and %12%.
// Calling it again with the same variable would add the wildcards twice, so pass a fresh copy each
// time.
QString PredicadoInstrucao(const QString &coluna, const QString &operador, QString &valor)
{
    // A column name cannot be a bind parameter and goes into the statement as text, so only names
    // from the list are let through; any other raises an exception.
    if (!ColunasPesquisaInstrucao().contains(coluna))
        throw Exception(QStringLiteral("Coluna de pesquisa inválida: ") + coluna);
    const QString nome = QLatin1Char('"') + coluna + QLatin1Char('"');
    if (operador == u"Contendo") {
        valor = QLatin1Char('%') + valor + QLatin1Char('%');
        return nome + QStringLiteral(" LIKE :WORD");
    }
    if (operador == u"Iniciado") {
        valor = valor + QLatin1Char('%');
        return nome + QStringLiteral(" LIKE :WORD");
    }
    if (operador == u"Finalizado") {
        valor = QLatin1Char('%') + valor;
        return nome + QStringLiteral(" LIKE :WORD");
    }
    // The operator also becomes part of the statement's text, which is why it has to match one of
    // these exactly.
    static const QStringList operadores = {QStringLiteral("="),  QStringLiteral("<"),
                                           QStringLiteral("<="), QStringLiteral(">"),
                                           QStringLiteral(">="), QStringLiteral("<>")};
    if (!operadores.contains(operador))
        throw Exception(QStringLiteral("Operador de pesquisa inválido: ") + operador);
    return nome + QLatin1Char(' ') + operador + QStringLiteral(" :WORD");
}

// Despite its name it rounds on the third decimal: 12.344 gives 12.34 and 12.345 gives 12.35.
// Decimals after the third are not looked at, apart from the small allowance added first.
double Truncar(double Valor)
{
    const double inteiro = std::trunc(Valor);
    const double fracao = Valor - inteiro;
    // The allowance makes up for decimals that binary cannot hold exactly. 1.005 is stored
    // slightly below its value, so its hundredths come out just under 0.5; with 0.0001 added the
    // next digit reads 5 and the result is 1.01 instead of 1.00.
    const double centesimos = fracao * 100 + 0.0001;
    const auto cents = static_cast<int16_t>(std::trunc(centesimos));
    const double d = std::trunc((centesimos - std::trunc(centesimos)) * 10);
    double r = inteiro + cents / 100.0;
    if (d >= 5)
        r += 0.01;
    return r;
}

// The rules are tried in order and the first that fits decides: commission composition "O", then a
// platform order, then the extent and type of the return, and last the grand total. The order
// matters, since a platform order with extent "Integral" must not reach the third rule.
QString ComplementoDevolucao(const DadosDevolucao &d, double valorAberto, double valor,
                             double abatimento)
{
    if (d.ComposicaoComissao == u"O")
        return FloatToStr(Truncar(d.DescontoSobrepreco));
    if (d.PedidoPlataforma) {
        // The discount is limited to what the title has left after its rebate. With valor 100,
        // abatimento 30 and TotalDesconto 80, 100 is below 110 and the answer is 70; with
        // TotalDesconto 60 it is 60.
        if (valor < abatimento + d.TotalDesconto)
            return FloatToStr(valor - abatimento);
        return FloatToStr(d.TotalDesconto);
    }
    if (d.Extensao == u"Integral" || d.Tipo == u"Bonificação" || d.Tipo == u"Classificação") {
        const double v = d.TotalDesconto2 + d.TotalValorIcmsSt;
        // The amount with its ICMS ST is proposed only while the open value covers it; otherwise
        // the open value itself is proposed.
        if (valorAberto >= v)
            return FormatFloat(QStringLiteral("#,##0.00"), v);
        return FloatToStr(valorAberto);
    }
    return FloatToStr(d.TotalGeral);
}

// The answer has three states. No value means that there is nothing to propose, because the
// species does not exist or no rule fits the return; a null QVariant means that a rule fits but
// the company has no instruction set for it; otherwise it holds the instruction's code. Callers
// must keep the first two apart.
std::optional<QVariant> InstrucaoPropostaDevolucao(const DadosDevolucao &d, double especie,
                                                   double empresa)
{
    auto q = NovaConsulta({QStringLiteral("SELECT NVL(COBRANCA_ELETRONICA, 0) COBRANCA_ELETRONICA"),
                           QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA"),
                           QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ESPECIE")});
    q->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(especie);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    const bool eletronica = q->Fields(0)->AsInteger() == 1;
    const bool devolucaoOuRefaturamento = d.Tipo == u"Devolução" || d.Tipo == u"Refaturamento";
    // The column of the proposal, from a fixed list; the last rule overrides the others.
    QString coluna;
    // Weight loss is tested before the extent, so a "Devolução" with QuebraPeso and extent
    // "Parcial" takes the classification column and not the partial one. In each pair the first
    // column is for species with electronic collection, the second for the others.
    if ((d.Tipo == u"Devolução" && d.QuebraPeso) || d.Tipo == u"Classificação")
        coluna = eletronica ? QStringLiteral("CLASSIFICACAO_COM_ENVIO")
                            : QStringLiteral("CLASSIFICACAO_SEM_ENVIO");
    else if (devolucaoOuRefaturamento && d.Extensao == u"Parcial")
        coluna = eletronica ? QStringLiteral("CODIGO_INSTRUCAO_PARCIAL")
                            : QStringLiteral("INSTRUCAO_PARCIAL_DEPOSITO");
    else if (devolucaoOuRefaturamento && d.Extensao == u"Integral")
        coluna = eletronica ? QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL")
                            : QStringLiteral("INSTRUCAO_INTEGRAL_DEPOSITO");
    if (d.Tipo == u"Devolução com Abatimento Outra Venda")
        coluna = eletronica ? QStringLiteral("DEVOLUCAO_OUTRA_VENDA_C_ENVIO")
                            : QStringLiteral("DEVOLUCAO_OUTRA_VENDA_S_ENVIO");
    if (coluna.isEmpty())
        return std::nullopt;
    auto p = NovaConsulta({QStringLiteral("SELECT ") + coluna,
                           QStringLiteral("  FROM ORLEX_FIN.PARAMETROS"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    p->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(empresa);
    p->Open();
    if (p->IsEmpty() || p->Fields(0)->IsNull())
        return QVariant();
    return QVariant(p->Fields(0)->AsFloat());
}

// Only a full "Devolução" or "Refaturamento" that is neither a platform order nor of composition
// "O" is checked; others may close at once. If the user declines to go on after a mismatch, the
// instructions that were summed are deleted and the answer is false, so they have to be entered
// again. The delete runs without a savepoint or commit here, so its fate is tied to the caller's
// transaction.
bool PodeFecharDevolucao(const DadosDevolucao &d,
                         const std::function<bool(const QString &texto)> &pergunta)
{
    if (d.PedidoPlataforma || !(d.Tipo == u"Devolução" || d.Tipo == u"Refaturamento") ||
        d.Extensao != u"Integral" || d.ComposicaoComissao == u"O")
        return true;
    // The select and the delete share these conditions, so that exactly the instructions counted
    // in the sum are the ones removed. They begin with AND, which is why both statements carry
    // WHERE 1 = 1. The order's titles are found through the relationship table.
    const QStringList titulos = {
        QStringLiteral("   AND CODIGO_INSTRUCAO_COBRANCA = :CODIGO"),
        QStringLiteral("   AND SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("         FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
        QStringLiteral("        WHERE R.SEQUENCIAL_PEDIDO = :PEDIDO)")};
    auto q = NovaConsulta(QStringList{QStringLiteral("SELECT COMPLEMENTO"),
                                      QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_TITULO"),
                                      QStringLiteral(" WHERE 1 = 1")} +
                          titulos);
    q->ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(d.CodigoInstrucaoIntegral);
    q->ParamByName(QStringLiteral("PEDIDO"))->SetAsFloat(d.SequencialPedido);
    q->Open();
    double soma = 0;
    // The complement is a text column, and one that does not parse as a number adds 0 instead of
    // raising an error.
    for (; !q->Eof(); q->Next())
        soma +=
            StrToFloatDef(q->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString().trimmed(), 0);
    // Both sides are compared as whole cents, since sums of binary fractions rarely match exactly:
    // 0.1 + 0.2 is not equal to 0.3, but both round to 30 cents.
    if (std::round(soma * 100) == std::round(d.TotalDesconto * 100))
        return true;
    const QString texto = QStringLiteral("Valor da Instrução (R$ ") +
                          FormatFloat(QStringLiteral("###,###,##0.00"), soma) +
                          QStringLiteral(") não confere com o Valor Total da Devolução (R$ ") +
                          FormatFloat(QStringLiteral("###,###,##0.00"), d.TotalDesconto) +
                          QStringLiteral("). Deseja Continuar!");
    if (pergunta(texto))
        return true;
    auto apaga = NovaConsulta(QStringList{QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_TITULO"),
                                          QStringLiteral(" WHERE 1 = 1")} +
                              titulos);
    apaga->ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(d.CodigoInstrucaoIntegral);
    apaga->ParamByName(QStringLiteral("PEDIDO"))->SetAsFloat(d.SequencialPedido);
    apaga->ExecSQL();
    return false;
}

} // namespace orlex::receivables
