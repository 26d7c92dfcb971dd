/*
 * Repeats a stored title as a run of instalments, each a new row that the database fills from the
 * source row, with the key, number, due dates and value bound as parameters. GeraParcelasPagar
 * drives it: the source's number is split once, the due dates are computed up front, and then each
 * pass checks, inserts the title and copies its cost lines. The helpers for numbers, dates and
 * cost values touch no database. One savepoint spans the loop, so a refusal halfway leaves none of
 * the run's rows.
 */
#include "payables/GeracaoParcelasPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Functions.h"

namespace orlex::payables {

using orlex::frame::NovaConsulta;

// Splits at the first two separators: "123/2-A" gives prefix "123", middle "2" and suffix "A", so
// PrimeiraParcela is 3, one past the source's own number. Without a separator the whole text is
// the middle; a third separator stays in the suffix.
NumeroParcelado DivideNumeroTituloPagar(const QString &numero)
{
    NumeroParcelado partes;
    QString f = numero;
    // One character replaces one, so positions found in this copy are valid in `numero`, from
    // which the suffix is cut with its slashes intact.
    f.replace(u'/', u'-');
    const qsizetype primeiro = f.indexOf(u'-');
    QString miolo;
    if (primeiro < 0) {
        miolo = f;
    } else {
        partes.Prefixo = numero.left(primeiro);
        const qsizetype segundo = f.indexOf(u'-', primeiro + 1);
        if (segundo < 0) {
            miolo = f.mid(primeiro + 1, 100);
        } else {
            miolo = f.mid(primeiro + 1, segundo - primeiro - 1);
            partes.Sufixo = numero.mid(segundo + 1, 100);
        }
    }
    miolo = miolo.trimmed();
    // An empty middle, as in "123-", counts as 1, so the run starts at 2.
    if (miolo.isEmpty())
        miolo = QStringLiteral("1");
    // A middle that is no integer, as in "123-A", or is too large for an int starts the run at 1
    // rather than failing.
    bool inteiro = false;
    const int parcela = miolo.toInt(&inteiro);
    partes.PrimeiraParcela = inteiro ? parcela + 1 : 1;
    return partes;
}

// The counter follows a hyphen and the suffix a slash, whatever the source used: "123/2-A" with
// counter 3 becomes "123-3/A".
QString NumeroParcela(const NumeroParcelado &numero, int contador)
{
    QString texto = numero.Prefixo + u'-' + QString::number(contador);
    if (!numero.Sufixo.isEmpty())
        texto += u'/' + numero.Sufixo;
    return texto;
}

// Yields one date per instalment with the time of day dropped. GeraParcelasPagar indexes the list
// by instalment, so each kind of term has to append exactly once per pass.
QList<TDateTime> VencimentosParcelas(TPrazoParcelas prazo, TDateTime base, int parcelas, int dias)
{
    QList<TDateTime> datas;
    TDateTime data = DateOf(base);
    for (int i = 1; i <= parcelas; ++i) {
        switch (prazo) {
        case TPrazoParcelas::ProjecaoDias:
            // Here the date accumulates: from 1 March with 10 days the instalments fall on 11, 21
            // and 31 March.
            data = IncDay(data, dias);
            datas << data;
            break;
        case TPrazoParcelas::DiaFixo:
            // Months are added to the base, not to the previous instalment, so a day cut short by
            // a short month does not carry over to the next ones.
            datas << orlex::engine::OraAddMonths(DateOf(base), i);
            break;
        case TPrazoParcelas::DataFixa:
            datas << DateOf(base);
            break;
        }
    }
    return datas;
}

// Only the last line moves; the others are copied unscaled. Lines of 60 and 40 for an instalment
// of 90 differ by -10, hence 60 and 30; three lines of 33.33 for 100 end with 33.34.
std::vector<double> ValoresCustoParcela(const std::vector<double> &linhas, double valor)
{
    std::vector<double> copias(linhas.begin(), linhas.end());
    if (copias.empty())
        return copias;
    double soma = 0;
    for (double v : linhas)
        soma += v;
    soma = ArredondaValor(2, soma);
    const double alvo = ArredondaValor(2, valor);
    copias.back() = ArredondaValor(2, copias.back() + (alvo - soma));
    return copias;
}

QString MensagemRecusaParcelas(TRecusaParcelas recusa)
{
    switch (recusa) {
    case TRecusaParcelas::EmpresaLocal:
        return QStringLiteral("É necessário informar a Empresa Local!  ");
    case TRecusaParcelas::Emissao:
        return QStringLiteral("É necessário informar data de Emissão!  ");
    case TRecusaParcelas::NumeroDuplicado:
        return QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo "
                              "número, fornecedor, espécie e empresa!");
    case TRecusaParcelas::Nenhuma:
    case TRecusaParcelas::Rateio:
        break;
    }
    return {};
}

namespace {

// The columns an instalment copies from its source as they stand.
const char *const ColunasCopiadasParcela =
    "CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, "
    "DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, "
    "CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, "
    "SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, "
    "MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, "
    "CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO, "
    "FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, "
    "NOSSO_NUMERO";

// The insert of one instalment; a forecast takes the company and issue date it is given, any
// other origin keeps the source's.
QStringList SqlInsereParcelaPagar(bool previsao)
{
    // The same text ends both the column list and the SELECT, so the copied columns pair up by
    // position; the columns before it must also keep the same order in both halves.
    const QString copiadas = QString::fromLatin1(ColunasCopiadasParcela);
    // The single :DATA_VENCIMENTO fills both the original and the current due date. :DATA_EMISSAO
    // and :CODIGO_EMPRESA_LOCAL exist only for a forecast, so GeraParcelasPagar binds them under
    // the same condition.
    return {QStringLiteral("INSERT INTO /*PRG#6123*/ ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR,"),
            QStringLiteral("       DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO,"),
            QStringLiteral("       ORIGEM, CODIGO_USUARIO, USUARIO_CRIACAO, CODIGO_EMPRESA_LOCAL, ") + copiadas +
                u')',
            QStringLiteral("SELECT :SEQUENCIAL_TITULO_PAGAR,"),
            previsao ? QStringLiteral("       :DATA_EMISSAO,") : QStringLiteral("       DATA_EMISSAO,"),
            QStringLiteral("       :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, :ORIGEM,"),
            QStringLiteral("       :CODIGO_USUARIO, :USUARIO_CRIACAO,"),
            previsao ? QStringLiteral("       :CODIGO_EMPRESA_LOCAL, ")
                     : QStringLiteral("       CODIGO_EMPRESA_LOCAL, "),
            QStringLiteral("       ") + copiadas,
            QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR"),
            QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL")};
}

double FloatDe(TQuery *q, const char *campo)
{
    return q->FieldByName(QString::fromLatin1(campo))->AsFloat();
}

// The source's cost lines copied to the instalment (only when it has none yet), the last one
// fetched taking the difference to the instalment's value.
void CopiaCustoTituloPagar(double valorParcela, double chaveNova, double chaveOrigem)
{
    auto existentes = NovaConsulta({QStringLiteral(
        "SELECT COUNT(*) QUANTIDADE FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL")});
    existentes->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(chaveNova);
    existentes->Open();
    if (existentes->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger() > 0)
        return;
    // The order by key decides which line is last and so absorbs the difference; without it the
    // choice would be left to the database.
    auto linhas = NovaConsulta(
        {QStringLiteral("SELECT ID_CUSTO_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO"),
         QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL"),
         QStringLiteral(" ORDER BY ID_CUSTO_TITULO_PAGAR")});
    linhas->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(chaveOrigem);
    linhas->Open();
    std::vector<double> valores;
    std::vector<double> ids;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        valores.push_back(FloatDe(linhas.get(), "VALOR"));
        ids.push_back(FloatDe(linhas.get(), "ID_CUSTO_TITULO_PAGAR"));
    }
    const std::vector<double> copias = ValoresCustoParcela(valores, valorParcela);
    auto insere = NovaConsulta(
        {QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO,"),
         QStringLiteral("       VALOR, CODIGO_EMPENHO, ORIGEM, ID_CUSTO_TITULO_PAGAR, ID_HISTORICO)"),
         QStringLiteral("SELECT :SEQUENCIAL, CODIGO_OBJETO_CUSTO, :VALOR, CODIGO_EMPENHO, ORIGEM,"),
         QStringLiteral("       :ID_NOVO, ID_HISTORICO"),
         QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
         QStringLiteral(" WHERE ID_CUSTO_TITULO_PAGAR = :ID_ORIGEM")});
    for (size_t k = 0; k < ids.size(); ++k) {
        insere->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(chaveNova);
        insere->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(copias[k]);
        insere->ParamByName(QStringLiteral("ID_NOVO"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CUSTO_TITULO_PAGAR")));
        insere->ParamByName(QStringLiteral("ID_ORIGEM"))->SetAsFloat(ids[k]);
        insere->ExecSQL();
    }
}

} // namespace

// Parcelas counts the new titles; the source row is read but not updated here, so three
// instalments of one title leave four titles on file.
ResultadoParcelasPagar GeraParcelasPagar(const PedidoParcelasPagar &pedido)
{
    ResultadoParcelasPagar resultado;
    auto origem = NovaConsulta(
        {QStringLiteral("SELECT /*PRG#6123*/ NUMERO_TITULO, ORIGEM, VALOR, SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL")});
    origem->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(pedido.ChaveOrigem);
    origem->Open();
    // A missing source or a count of zero or less ends here with the result as constructed, before
    // anything is written.
    if (origem->IsEmpty() || pedido.Parcelas <= 0)
        return resultado;
    const NumeroParcelado numero =
        DivideNumeroTituloPagar(origem->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
    // Outside a forecast the source's origin passes on, so a source already marked "P" also skips
    // the remainder step in the loop.
    const QString origemTitulo = pedido.Previsao
                                     ? QStringLiteral("P")
                                     : origem->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    const double valorOrigem = FloatDe(origem.get(), "VALOR");
    const bool temNota = !origem->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull();
    const double nota = FloatDe(origem.get(), "SEQUENCIAL_NOTA_ENTRADA");
    origem->Close();

    const QList<TDateTime> vencimentos =
        VencimentosParcelas(pedido.Prazo, pedido.Base, pedido.Parcelas, pedido.Dias);
    // Invoice total minus the titles linked to it. The source counts, and so do the instalments of
    // this run, because SEQUENCIAL_NOTA_ENTRADA is among the copied columns.
    auto resto = NovaConsulta(
        {QStringLiteral(" SELECT /*PRG#6123*/  NVL((N.VALOR_TOTAL - SUM(NVL(T.VALOR,0))),0) Valor_UtilmaParcela "),
         QStringLiteral("   FROM ORLEX_MAT.NOTA_ENTRADA N, ORLEX_FIN.TITULO_PAGAR T"),
         QStringLiteral("  WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("    AND T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("  GROUP BY N.VALOR_TOTAL")});
    auto existe = NovaConsulta(
        {QStringLiteral("select /*PRG#6123*/ count(1) contador "),
         QStringLiteral("from   orlex_fin.titulo_pagar t, orlex_fin.titulo_pagar o"),
         QStringLiteral(" where o.sequencial_titulo_pagar = :sequencial"),
         QStringLiteral("   and t.numero_titulo = :numero_titulo"),
         QStringLiteral("   and t.codigo_empresa = o.codigo_empresa"),
         QStringLiteral("   and t.sequencial_especie_titulo = o.sequencial_especie_titulo"),
         QStringLiteral("   and t.codigo_fornecedor = o.codigo_fornecedor")});
    auto insere = NovaConsulta(SqlInsereParcelaPagar(pedido.Previsao));
    const QString usuario = PegaUsuario();
    const int codigoUsuario = PegaCodigoUsuario();

    // Opened before the loop and kept only after it, so each early return below takes back the
    // instalments already inserted.
    TSavepointGuard trabalho(insere->Database(), QStringLiteral("orlex_parcelas_pagar"));
    for (int i = 1; i <= pedido.Parcelas; ++i) {
        // An empty VerificaRateio skips the check; otherwise it runs before each instalment, not
        // once for the run.
        if (pedido.VerificaRateio && !pedido.VerificaRateio()) {
            resultado.Recusa = TRecusaParcelas::Rateio;
            return resultado; // the guard undoes the run
        }
        // A forecast does not copy the local company and issue date from the source, so both must
        // be given; 0 means not given.
        if (pedido.Previsao && pedido.EmpresaLocal == 0) {
            resultado.Recusa = TRecusaParcelas::EmpresaLocal;
            return resultado;
        }
        if (pedido.Previsao && pedido.Emissao == 0) {
            resultado.Recusa = TRecusaParcelas::Emissao;
            return resultado;
        }
        const double chave = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_PAGAR"));
        double valor = valorOrigem;
        // The last instalment absorbs the rounding: an invoice of 1000 with a source of 333.33 and
        // two instalments has 666.66 on file by now, so the last is 333.34. The earlier inserts
        // must be done first, hence the query inside the loop.
        if (origemTitulo != QStringLiteral("P") && i == pedido.Parcelas && temNota) {
            resto->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->SetAsFloat(nota);
            resto->Open();
            if (!resto->IsEmpty()) {
                const double falta = ArredondaValor(2, resto->FieldByName(QStringLiteral("VALOR_UTILMAPARCELA"))->AsFloat());
                // With nothing left, or an invoice already exceeded, the source's value stands.
                if (falta > 0)
                    valor = falta;
            }
            resto->Close();
        }
        const QString numeroParcela = NumeroParcela(numero, numero.PrimeiraParcela + i - 1);
        existe->ParamByName(QStringLiteral("sequencial"))->SetAsFloat(pedido.ChaveOrigem);
        existe->ParamByName(QStringLiteral("numero_titulo"))->SetAsString(numeroParcela);
        existe->Open();
        const bool duplicado = existe->FieldByName(QStringLiteral("contador"))->AsInteger() > 0;
        existe->Close();
        if (duplicado) {
            resultado.Recusa = TRecusaParcelas::NumeroDuplicado;
            resultado.NumeroDuplicado = numeroParcela;
            // The guard undoes the earlier instalments, so the lists must not name them.
            resultado.Numeros.clear();
            resultado.Chaves.clear();
            resultado.Valores.clear();
            return resultado;
        }
        insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(chave);
        insere->ParamByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDateTime(vencimentos[i - 1]);
        insere->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(valor);
        insere->ParamByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(numeroParcela);
        insere->ParamByName(QStringLiteral("ORIGEM"))->SetAsString(origemTitulo);
        insere->ParamByName(QStringLiteral("CODIGO_USUARIO"))->SetAsInteger(codigoUsuario);
        insere->ParamByName(QStringLiteral("USUARIO_CRIACAO"))->SetAsString(usuario);
        if (pedido.Previsao) {
            insere->ParamByName(QStringLiteral("DATA_EMISSAO"))->SetAsDateTime(DateOf(pedido.Emissao));
            insere->ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->SetAsFloat(pedido.EmpresaLocal);
        }
        insere->ParamByName(QStringLiteral("SEQUENCIAL"))->SetAsFloat(pedido.ChaveOrigem);
        insere->ExecSQL();
        // Takes the instalment's value, which may be the remainder, so that the copied cost lines
        // add up to it and not to the source's value.
        CopiaCustoTituloPagar(valor, chave, pedido.ChaveOrigem);
        resultado.Numeros << numeroParcela;
        resultado.Chaves << chave;
        resultado.Valores << valor;
    }
    trabalho.Keep();
    resultado.UltimaChave = resultado.Chaves.isEmpty() ? 0 : resultado.Chaves.last();
    return resultado;
}

} // namespace orlex::payables
