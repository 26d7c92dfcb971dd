/*
 * Turns literal tables into ordered mapping lists and finds an entry by its key. Two local
 * builders do the work: one keys an entry by its data-set column, the other by the member name and
 * leaves both names inside the entry empty. Each public function keeps its list in a
 * function-local static, so the first call builds it, later calls return the same object, and
 * references or pointers into it stay valid while the program runs. The order of the rows in a
 * table is the order a caller iterates, so moving a row changes the order of what is built from
 * it.
 */
#include "banking/registration/UDeDadosParaJSON.h"

const TDeDadosParaJSON *TListaCampos::Find(const QString &chave) const
{
    // A linear scan that stops at the first match. Keys need not be unique: in the boleto list
    // many rows have an empty key, so Find with an empty string gives the TituloCodDesconto entry
    // and the others are reached only by iterating. The pointer refers to an element of this list
    // and must not outlive it.
    for (const TCampoMapeado &c : FCampos)
        if (c.Chave.compare(chave, Qt::CaseInsensitive) == 0)
            return &c.Campo;
    return nullptr;
}

namespace {

// A list keyed by the data-set column (empty where an entry has none).
TListaCampos PorColuna(std::initializer_list<TDeDadosParaJSON> campos)
{
    std::vector<TCampoMapeado> lista;
    // The elements of an initializer_list are const, so each entry is copied in. The key
    // duplicates the column name so that Find works the same way for both kinds of list.
    for (const TDeDadosParaJSON &c : campos)
        lista.push_back({c.NomeColunaDataSet(), c});
    return TListaCampos(std::move(lista));
}

// A list keyed by the service's member name, whose entries carry only their type.
TListaCampos PorMembro(std::initializer_list<std::pair<const char *, TJSONTipoCampo>> campos)
{
    std::vector<TCampoMapeado> lista;
    // Both names of the entry stay empty here, so code that walks one of these lists must take the
    // member name from Chave; NomeColunaAPI() returns an empty string.
    for (const auto &[membro, tipo] : campos)
        lista.push_back(
            {QString::fromLatin1(membro), TDeDadosParaJSON(QString(), QString(), tipo)});
    return TListaCampos(std::move(lista));
}

// Shorthand for the rows of the tables below. Latin-1 reads one character per byte, so names must
// stay plain ASCII; an accented letter in a UTF-8 source would become two characters. A row
// without a type is text.
TDeDadosParaJSON C(const char *coluna, const char *membro, TJSONTipoCampo tipo = tpString)
{
    return TDeDadosParaJSON(QString::fromLatin1(coluna), QString::fromLatin1(membro), tipo);
}

} // namespace

const TListaCampos &ListaCamposBoleto()
{
    // Rows with an empty column still hold their place in the order and share the empty key. The
    // second name goes to the service exactly as spelled, so the lower case of titulocodprotesto
    // is part of the mapping. Dates, discount and fine are mapped as text; VALOR is the one money
    // field and hibrido the one boolean.
    static const TListaCampos lista = PorColuna({
        C("LOCAL_PAGAMENTO", "TituloLocalPagamento"),
        C("CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"),
        C("DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"),
        C("ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"),
        C("CODIGO_BANCO", "CedenteContaCodigoBanco"),
        C("CNPJ_CLIENTE", "SacadoCPFCNPJ"),
        C("EMAIL_FINANCEIRO", "SacadoEmail"),
        C("ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"),
        C("BAIRRO", "SacadoEnderecoBairro"),
        C("CEP", "SacadoEnderecoCep"),
        C("CIDADE", "SacadoEnderecoCidade"),
        C("COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"),
        C("ENDERECO", "SacadoEnderecoLogradouro"),
        C("SacadoEnderecoPais", "SacadoEnderecoPais"),
        C("UF", "SacadoEnderecoUf"),
        C("NOME_CLIENTE", "SacadoNome"),
        C("SacadoTelefone", "SacadoTelefone"),
        C("SacadoCelular", "SacadoCelular"),
        C("DATA_EMISSAO", "TituloDataEmissao"),
        C("DATA_VENCIMENTO", "TituloDataVencimento"),
        C("NUMERO_TITULO_BANCO", "TituloNossoNumero"),
        C("NUMERO_TITULO", "TituloNumeroDocumento"),
        C("VALOR", "TituloValor", tpMoney),
        C("ACEITE_COBRANCA", "TituloAceite"),
        C("TituloDocEspecie", "TituloDocEspecie"),
        C("", "TituloCodDesconto"),
        C("DATA_DESCONTO", "TituloDataDesconto"),
        C("DESCONTO", "TituloValorDescontoTaxa"),
        C("", "TituloCodDesconto2"),
        C("", "TituloDataDesconto2"),
        C("", "TituloValorDescontoTaxa2"),
        C("", "TituloCodigoJuros"),
        C("", "TituloDataJuros"),
        C("", "TituloValorJuros"),
        C("TituloCodigoMulta", "TituloCodigoMulta"),
        C("TituloDataMulta", "TituloDataMulta"),
        C("MULTA", "TituloValorMultaTaxa"),
        C("CODIGO_PROTESTO", "titulocodprotesto"),
        C("DIAS_PROTESTO", "TituloPrazoProtesto"),
        C("", "TituloCodBaixaDevolucao"),
        C("", "TituloPrazoBaixa"),
        C("", "TituloSacadorAvalista"),
        C("", "TituloSacadorAvalistaEndereco"),
        C("", "TituloSacadorAvalistaCidade"),
        C("", "TituloSacadorAvalistaCEP"),
        C("", "TituloSacadorAvalistaUF"),
        C("", "TituloInscricaoSacadorAvalista"),
        C("", "TituloEmissaoBoleto"),
        C("", "TituloCategoria"),
        C("", "TituloPostagemBoleto"),
        C("", "TituloCodEmissaoBloqueto"),
        C("", "TituloOutrosAcrescimos"),
        C("", "TituloInformacoesAdicionais"),
        C("", "TituloInstrucoes"),
        C("", "TituloParcela"),
        C("", "TituloVariacaoCarteira"),
        C("", "TituloCodigoReferencia"),
        C("", "TituloTipoCobranca"),
        C("hibrido", "hibrido", tpBoolean),
    });
    return lista;
}

const TListaCampos &ListaCamposImpressao()
{
    // Keyed by column like the boleto list, so its value comes from the data set of the print
    // request; the integer type keeps it from being treated as text.
    static const TListaCampos lista =
        PorColuna({C("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger)});
    return lista;
}

const TListaCampos &ListaCamposCedente()
{
    // Document, postal code and city code are text although they hold digits, because a numeric
    // type would drop leading zeros: 01234 would become 1234.
    static const TListaCampos lista = PorMembro({
        {"CedenteRazaoSocial", tpString},
        {"CedenteNomeFantasia", tpString},
        {"CedenteCPFCNPJ", tpString},
        {"CedenteEnderecoLogradouro", tpString},
        {"CedenteEnderecoNumero", tpString},
        {"CedenteEnderecoComplemento", tpString},
        {"CedenteEnderecoBairro", tpString},
        {"CedenteEnderecoCEP", tpString},
        {"CedenteEnderecoCidadeIBGE", tpString},
        {"CedenteTelefone", tpString},
        {"CedenteEmail", tpString},
    });
    return lista;
}

const TListaCampos &ListaCamposConta()
{
    // Bank, branch and account numbers are text for the same reason, with the check digits as
    // separate members. Only the two switches at the end are boolean.
    static const TListaCampos lista = PorMembro({
        {"ContaCodigoBanco", tpString},
        {"ContaAgencia", tpString},
        {"ContaAgenciaDV", tpString},
        {"ContaNumero", tpString},
        {"ContaNumeroDV", tpString},
        {"ContaTipo", tpString},
        {"ContaCodigoBeneficiario", tpString},
        {"ContaCodigoEmpresa", tpString},
        {"ContaValidacaoAtiva", tpBoolean},
        {"ContaImpressaoAtualizada", tpBoolean},
    });
    return lista;
}

const TListaCampos &ListaCamposConvenio()
{
    // Conta is the one key without the Convenio prefix and is an integer, while ConvenioNumero and
    // ConvenioNumeroRemessa remain text. A caller looking up a field must use these exact names,
    // apart from letter case.
    static const TListaCampos lista = PorMembro({
        {"ConvenioNumero", tpString},
        {"ConvenioDescricao", tpString},
        {"ConvenioCarteira", tpString},
        {"ConvenioEspecie", tpString},
        {"ConvenioPadraoCNAB", tpString},
        {"ConvenioReiniciarDiariamente", tpBoolean},
        {"ConvenioNumeroRemessa", tpString},
        {"ConvenioUtilizaVan", tpBoolean},
        {"Conta", tpInteger},
        {"ConvenioDensidaDeRemessa", tpInteger},
        {"ConvenioApiId", tpString},
        {"ConvenioApiKey", tpString},
        {"ConvenioApiSecret", tpString},
        {"ConvenioEstacao", tpString},
        {"ConvenioNossoNumeroBanco", tpBoolean},
    });
    return lista;
}
