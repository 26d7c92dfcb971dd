/*
 * Builds the receivables demo: look-up tables, regions, users, sales teams, agents, customers,
 * block history, titles and post-dated cheques. InsertCollectionDemo runs the steps in that order,
 * since later rows are drawn from what earlier steps kept in memory: the agents of each region,
 * then the list of customers. Insercao repeats a prepared insert for many rows, and Sequencia
 * fetches a key when C++ needs it for dependent rows. One DemoRandom is passed through every step,
 * so an added, removed or moved draw changes the data that follows it. Dates are counted from the
 * given day.
 */
#include "suite/demo/DemoCobranca.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "suite/demo/DemoData.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// One prepared insert run for many rows.
class Insercao {
public:
    // Prepares the SQL once; Linha then only binds and runs it, which spares preparing it again
    // for each of the many titles and customers.
    Insercao(Connection &connection, const QString &sql) : FStatement(connection.Prepare(sql)) {}
    // Takes pairs of placeholder name, without the colon, and value. Every call in this file names
    // each placeholder of its SQL and passes QVariant() for a null, so no value of the previous
    // row can be carried over. Keep that up when a column is added.
    void Linha(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        // The previous call left the statement stepped, so it must be reset before new values are
        // bound.
        FStatement->Reset();
        for (const auto &[name, value] : values)
            FStatement->Bind(QLatin1String(name), value);
        // The step performs the insert. Its result is not looked at here.
        FStatement->Step();
    }

private:
    // Held for the life of the object, so the prepared statement lives as long as rows may still
    // be added.
    std::shared_ptr<orlex::engine::Statement> FStatement;
};

// Hands out keys from a database sequence. It is used where the new key is needed again, as with a
// title that its receipts and comments refer to; where nothing refers to the row, the insert calls
// NEXTVAL itself.
class Sequencia {
public:
    // The sequence name is written into the text because an identifier cannot be a bound
    // parameter. It must be a fixed name from the code, never user input.
    Sequencia(Connection &connection, const char *name)
        : FStatement(connection.Prepare(
              QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(name))))
    {
    }
    // Each call advances the sequence, so a key must be stored if it is needed twice. A double
    // holds whole numbers exactly up to 2^53, far beyond any key used here.
    double Proximo()
    {
        // Starts the SELECT afresh; without it a second call would not run the query again and
        // fetch a new number.
        FStatement->Reset();
        FStatement->Step();
        // Copied out before the closing Reset, after which the row may no longer be read.
        const double value = FStatement->ValueDouble(0);
        FStatement->Reset();
        return value;
    }

private:
    std::shared_ptr<orlex::engine::Statement> FStatement;
};

// Region r takes entry r - 1, and the 16 names are the upper limit for size.Regions. The sales
// teams reuse the same names, so a shorter list also changes the teams.
const char *const RegionNames[] = {
    "Norte do Paraná", "Oeste do Paraná",   "Oeste Catarinense", "Serra Gaúcha",
    "Sudoeste Goiano", "Triângulo Mineiro", "Alta Mogiana",      "Médio Norte MT",
    "Grande Dourados", "Oeste Baiano",      "Campos Gerais",     "Vale do Itajaí",
    "Missões",         "Sul de Minas",      "Noroeste Paulista", "Centro-Sul MS",
};

// A city with its state. Both pointers refer to string literals, so nothing has to be freed.
struct CobrancaCity {
    const char *Name, *Uf;
};
// A customer's city is drawn from the whole list, independently of its sales region. Keep each
// name beside its own state, since both go into the same customer row.
const CobrancaCity CobrancaCities[] = {
    {"Londrina", "PR"},
    {"Maringá", "PR"},
    {"Cascavel", "PR"},
    {"Toledo", "PR"},
    {"Chapecó", "SC"},
    {"Concórdia", "SC"},
    {"Caxias do Sul", "RS"},
    {"Bento Gonçalves", "RS"},
    {"Rio Verde", "GO"},
    {"Jataí", "GO"},
    {"Uberlândia", "MG"},
    {"Uberaba", "MG"},
    {"Ribeirão Preto", "SP"},
    {"Franca", "SP"},
    {"Sorriso", "MT"},
    {"Lucas do Rio Verde", "MT"},
    {"Dourados", "MS"},
    {"Ponta Porã", "MS"},
    {"Barreiras", "BA"},
    {"Luís Eduardo Magalhães", "BA"},
    {"Ponta Grossa", "PR"},
    {"Blumenau", "SC"},
    {"Santo Ângelo", "RS"},
    {"Varginha", "MG"},
    {"São José do Rio Preto", "SP"},
    {"Campo Grande", "MS"},
};

// First half of a trade name. Twenty kinds and the fifty names below give 1,000 different pairs,
// such as "Padaria Ouro Verde".
const char *const CustomerKinds[] = {
    "Mercado",       "Supermercado", "Agropecuária", "Casa Agrícola", "Cerealista",
    "Distribuidora", "Padaria",      "Restaurante",  "Açougue",       "Comercial",
    "Atacadista",    "Empório",      "Armazém",      "Posto",         "Hortifruti",
    "Mercearia",     "Frigorífico",  "Laticínios",   "Cooperativa",   "Auto Serviço",
};
// Second half of a trade name. As the pairs run short, the customer loop has to add a surname, and
// later a number, to keep names distinct.
const char *const CustomerNames[] = {
    "Bom Preço",  "Santa Rita",  "São Jorge",   "Dois Irmãos", "Nova Era",    "Boa Esperança",
    "Primavera",  "Ouro Verde",  "Pioneiro",    "Santa Clara", "Vitória",     "Paraíso",
    "Estrela",    "União",       "Progresso",   "São Pedro",   "Rio Branco",  "Bandeirantes",
    "Campo Novo", "Vale do Sol", "Três Marias", "Bela Vista",  "Cidade Nova", "Palmeiras",
    "Jardim",     "Imperial",    "Real",        "Central",     "Modelo",      "Popular",
    "Família",    "Economia",    "Confiança",   "Aliança",     "Tradição",    "Horizonte",
    "Planalto",   "Serrano",     "Litoral",     "Colonial",    "Guarani",     "Tupi",
    "Ipê",        "Araucária",   "Jacarandá",   "Cedro",       "Figueira",    "Sol Nascente",
    "Lua Nova",   "Cruzeiro",
};
// Used twice in each agent's name, and also as an extra word for trade names that are already
// taken.
const char *const CobrancaSurnames[] = {"Silva",    "Santos",  "Oliveira", "Souza",    "Rodrigues",
                                        "Ferreira", "Alves",   "Pereira",  "Lima",     "Gomes",
                                        "Costa",    "Ribeiro", "Martins",  "Carvalho", "Almeida"};
// With the 15 surnames drawn twice, these 16 first names give 16 x 15 x 15 = 3,600 agent names.
// The loop that looks for an unused name needs the number of agents to stay below that. No name
// here holds a space, which the short agent name relies on.
const char *const CobrancaFirstNames[] = {
    "Maria",   "José",  "Ana",      "João",  "Francisca", "Antônio",  "Adriana", "Carlos",
    "Juliana", "Paulo", "Fernanda", "Lucas", "Marcos",    "Patrícia", "Rafael",  "Camila"};

// Notes for customer occurrences. They name no amount or date that has to agree with other rows,
// so any text fits any customer.
const char *const OccurrenceTexts[] = {
    "Cliente informou dificuldade de caixa; prometeu pagamento parcial na próxima semana.",
    "Visita do agente: estoque parado, pediu prorrogação de 15 dias.",
    "Contato com o financeiro: boleto não recebido, reenviado por e-mail.",
    "Consulta ao birô de crédito com duas restrições recentes.",
    "Cliente contestou o valor de uma duplicata; aguardando nota de devolução.",
    "Acordo verbal de pagamento em duas parcelas.",
};
// Follow-up notes for overdue titles. Returned cheques do not use them; they have a fixed text of
// their own.
const char *const CommentTexts[] = {
    "Cliente prometeu depósito até sexta-feira.",
    "Financeiro não atendeu; deixado recado.",
    "Enviada segunda via do boleto por e-mail.",
    "Cliente pediu prorrogação; encaminhado ao gerente comercial.",
    "Pagamento agendado pelo cliente no banco.",
    "Sem retorno após três tentativas de contato.",
    "Cliente alega que pagou; solicitado comprovante.",
};

// Builds a string rather than a number so that leading zeros survive: four digits may well be
// "0042". A count of 0 gives an empty string.
QString CobrancaDigits(DemoRandom &random, int count)
{
    // Digits are drawn one at a time, so each call uses up exactly count draws of the generator.
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + random.Between(0, 9));
    return digits;
}

// Root is the eight digits shared by a company and its branches; branch is 1 for the head office
// and 2 upwards for the others. The result is digits only, without dots, slash or dash.
QString Cnpj(const QString &root, int branch)
{
    // The branch is padded to four digits: root "12345678" with branch 2 gives "123456780002", to
    // which the check digits are added. They are worked out from all twelve digits, so each branch
    // needs its own.
    const QString twelve = root + QString::number(branch).rightJustified(4, u'0');
    return twelve + CnpjCheckDigits(twelve);
}

// A value in reais: most titles are small, some large.
double Valor(DemoRandom &random)
{
    // Picks the size class: 60 in 100 values lie from 150 to 3,000 reais, 30 from 3,000 to 15,000
    // and 10 from 15,000 to 80,000.
    const int kind = random.Between(1, 100);
    int reais = kind <= 60   ? random.Between(150, 3000)
                : kind <= 90 ? random.Between(3000, 15000)
                             : random.Between(15000, 80000);
    // Dividing by 100.0 keeps the cents; an integer division would always give 0. For example 1250
    // and a draw of 37 make 1250.37.
    return reais + random.Between(0, 99) / 100.0;
}

// Days from today to the due date: negative when overdue; spread over every dunning band.
int PrazoVencimento(DemoRandom &random)
{
    // One draw picks the range and a second the day within it. The limits are cumulative, so each
    // test relies on the ones above: the shares are 35, 20, 12, 10, 12, 8 and 3 in 100.
    const int p = random.Between(1, 100);
    // Not overdue, up to 75 days ahead. A 0 means due today, which is still outside the ruler, as
    // its first band starts at day 1.
    if (p <= 35)
        return random.Between(0, 75);
    // Twenty in 100 are 1 to 30 days late, which covers the first three bands (1-5, 6-15 and
    // 16-30).
    if (p <= 55)
        return -random.Between(1, 30);
    if (p <= 67)
        return -random.Between(31, 60);
    // Reached for p from 68 to 77; for example p = 70 with a draw of 75 returns -75, which falls
    // in the 61-90 band.
    if (p <= 77)
        return -random.Between(61, 90);
    if (p <= 89)
        return -random.Between(91, 180);
    // From here on titles are more than 180 days late and belong to the last band, which runs from
    // 181 to 9999.
    if (p <= 97)
        return -random.Between(181, 365);
    // The remaining 3 in 100, up to 720 days late, for debts older than a year.
    return -random.Between(366, 720);
}

// What later steps need to know about an inserted customer, kept in memory so that titles and
// cheques can be drawn without reading the table back.
struct DemoCliente {
    // Key from SQ_CLIENTE. The customer's entity id is always 100000 plus this value.
    double Codigo = 0;
    int Regiao = 0;
    // The agent linked to the customer. Titles and cheques copy it, so they carry the same agent
    // as CLIENTE_REPRESENTANTE.
    double Representante = 0;
    bool Rede = false;
};

// Inserts what the other steps refer to by literal key, so it must run before them. It makes draws
// of its own for the rates and the companies' limits, so the number of companies also affects the
// data drawn afterwards.
void InsertReferenceData(Connection &connection, DemoRandom &random, int companies, TDateTime today)
{
    // The keys are fixed on purpose, as code below repeats them: title kind 5 for cheques,
    // collection species 1 and 2 with banks 237 and 341, settlement types 80 and 81, instruction 9
    // in PARAMETROS, return reasons 11 and 12, and block reasons 0, 2, 4 and 7. A changed key must
    // be changed in each of those places as well.
    for (
        const char *sql :
        {"INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) VALUES (1, "
         "'Real', 'R$', '###,###,##0.00')",
         "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) VALUES (2, "
         "'Dólar', 'US$', '###,###,##0.00')",
         "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) VALUES (3, "
         "'Euro', '€', '###,###,##0.00')",
         "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) VALUES (4, 'Saca "
         "de soja 60 kg', 'sc', '###,###,##0.00')",
         "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
         "DESCRICAO) "
         "VALUES (1, 'DM', 'Duplicata Mercantil')",
         "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
         "DESCRICAO) "
         "VALUES (2, 'DS', 'Duplicata de Serviço')",
         "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
         "DESCRICAO) "
         "VALUES (3, 'NP', 'Nota Promissória')",
         "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
         "DESCRICAO) "
         "VALUES (4, 'BOL', 'Boleto Bancário')",
         "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
         "DESCRICAO) "
         "VALUES (5, 'CHQ', 'Cheque Pré-Datado')",
         "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
         "CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (1, 'Cobrança Bradesco', 'CO', 237, "
         "0.0333, 2)",
         "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
         "CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (2, 'Cobrança Itaú', 'CO', 341, "
         "0.0333, 2)",
         "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
         "CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (3, 'Carteira', 'CA', NULL, 0.0333, "
         "2)",
         "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
         "CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA) VALUES (4, 'Cheque pré-datado', 'CH', NULL, "
         "0, 0)",
         "INSERT INTO ORLEX_FIN.SITUACAO_COBRANCA VALUES (1, 'Em cobrança', '2E7D32')",
         "INSERT INTO ORLEX_FIN.SITUACAO_COBRANCA VALUES (2, 'Acordo de pagamento', '1565C0')",
         "INSERT INTO ORLEX_FIN.SITUACAO_COBRANCA VALUES (3, 'Protesto', 'C62828')",
         "INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO)"
         " VALUES (1, 'Carteira simples', 1)",
         "INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO)"
         " VALUES (2, 'Carteira descontada', 0)",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'À "
         "vista', 'D')",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (2, "
         "'Banco', 'B')",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (3, 'Cheque "
         "pré-datado', 'C')",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (4, "
         "'Cancelamento', 'N')",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (80, 'Baixa "
         "jurídico', 'J')",
         "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (81, 'Perda "
         "mercantil', 'P')",
         "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
         "CAMPO_MODIFICACAO) VALUES (1, 'Protestar', 'P')",
         "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
         "CAMPO_MODIFICACAO) VALUES (2, 'Prorrogar vencimento', 'D')",
         "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
         "CAMPO_MODIFICACAO) VALUES (3, 'Conceder abatimento', 'A')",
         "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
         "CAMPO_MODIFICACAO) VALUES (9, 'Pedido de baixa', 'B')",
         "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE VALUES (1, 1, 'Ativo')",
         "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE VALUES (2, 2, 'Inativo')",
         "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE VALUES (3, 3, 'Em análise de crédito')",
         "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE VALUES (4, 4, 'Bloqueado para crédito')",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (0, 'LIBERADO', 1)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (1, 'AGUARDANDO APROVAÇÃO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (2, 'INADIMPLENTE', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (3, 'CADASTRO VENCIDO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (4, 'SEM MOVIMENTAÇÃO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (5, 'CLIENTE CANCELADO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (6, 'FALTA DE DOCUMENTAÇÃO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (7, 'NEGATIVADO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (10, 'PERCA MERCANTIL', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_BLOQUEIO_CLIENTE VALUES (11, 'COM RESTRIÇÃO', 0)",
         "INSERT INTO ORLEX_FIN.MOTIVO_DEVOLUCAO VALUES (11, 'Sem fundos - 1ª apresentação', 1)",
         "INSERT INTO ORLEX_FIN.MOTIVO_DEVOLUCAO VALUES (12, 'Sem fundos - 2ª apresentação', 1)",
         "INSERT INTO ORLEX_FIN.MOTIVO_DEVOLUCAO VALUES (21, 'Sustação ou revogação', 1)",
         "INSERT INTO ORLEX_FIN.MOTIVO_DEVOLUCAO VALUES (31, 'Erro formal de preenchimento', 0)",
         "INSERT INTO ORLEX_FIN.TIPO_COMISSAO VALUES (1, 'Comissão padrão', 'S')",
         "INSERT INTO ORLEX_FIN.TIPO_COMISSAO VALUES (2, 'Sobre preço', 'O')",
         "INSERT INTO ORLEX_FIN.TIPO_COMISSAO VALUES (3, 'Repasse', 'R')",
         "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (1, 'CLIENTE', 1, 1)",
         "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (2, 'FORNECEDOR', 3, 1)",
         "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (3, 'FUNCIONÁRIO', 7, 1)",
         "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (4, 'AGENTE', 2, 1)",
         "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (5, 'TRANSPORTADORA', 4, 1)",
         "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA) VALUES "
         "(1, 'PEREIRA & ALMEIDA ADVOGADOS ASSOCIADOS', 'Pereira & Almeida')",
         "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA) VALUES "
         "(2, 'ESCRITÓRIO COSTA RIBEIRO ADVOCACIA', 'Costa Ribeiro')",
         "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA) VALUES "
         "(3, 'RECUPERA CRÉDITOS E COBRANÇAS LTDA', 'Recupera')",
         "UPDATE ORLEX.CONFIG_ORLEX SET CONSIDERA_HISTORICO_ANTERIOR = 1, "
         "UTILIZA_BLOQUEIO_ENTIDADE = 1"})
        connection.Execute(QString::fromUtf8(sql));

    // The dunning ruler: eight active bands (seven panels and one more behind the arrow).
    const struct {
        // Held as UTF-8 and converted with fromUtf8 when bound, because the names have accents.
        const char *Descricao;
        // First and last day of delay, both included. Each band starts the day after the one
        // before ends, so a title 45 days late is in 31-45 and one 46 days late in 46-60. The 9999
        // leaves the last band open in practice.
        int De, Ate;
    } bands[] = {{"Lembrete amigável", 1, 5},         {"Cobrança por e-mail", 6, 15},
                 {"Cobrança por telefone", 16, 30},   {"Visita do agente", 31, 45},
                 {"Notificação formal", 46, 60},      {"Negativação", 61, 90},
                 {"Cobrança extrajudicial", 91, 180}, {"Jurídico", 181, 9999}};
    // Raised before use, so the bands get keys 1 to 8 in array order; the routine links below
    // depend on that.
    int bandKey = 0;
    for (const auto &band : bands)
        connection.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETRO_REGUA_COBRANCA VALUES"
                                          " (:K, :D, :I, :F, 1)"),
                           {{QStringLiteral("K"), ++bandKey},
                            {QStringLiteral("D"), QString::fromUtf8(band.Descricao)},
                            {QStringLiteral("I"), band.De},
                            {QStringLiteral("F"), band.Ate}});
    // A ninth band whose last column is 0 where the others have 1. Its 1-60 range overlaps theirs,
    // which only works because it is switched off.
    connection.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETRO_REGUA_COBRANCA VALUES"
                                      " (9, 'Régua antiga (desativada)', 1, 60, 0)"));
    // One routine for each band, in the same order. The order sets the key, so the telephone call
    // must stay third.
    const struct {
        const char *Acao, *Comentario;
        int Dias;
    } routines[] = {
        {"Enviar e-mail de lembrete", "E-mail de lembrete de vencimento enviado ao cliente.", 5},
        {"Enviar SMS ao financeiro", "SMS de cobrança enviado ao financeiro do cliente.", 3},
        {"Ligar para o financeiro", "Contato telefônico realizado com o financeiro do cliente.", 7},
        {"Solicitar visita do agente", "Agente de vendas acionado para visitar o cliente.", 10},
        {"Enviar notificação formal", "Notificação formal de débito enviada com AR.", 15},
        {"Negativar nos birôs de crédito", "Cliente incluído nos birôs de proteção ao crédito.",
         30},
        {"Encaminhar à assessoria de cobrança", "Títulos encaminhados à assessoria de cobrança.",
         30},
        {"Encaminhar ao jurídico", "Dossiê do cliente encaminhado ao departamento jurídico.", 0},
    };
    // Counts like bandKey, which makes routine n the routine of band n.
    int routineKey = 0;
    for (const auto &r : routines)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.ROTINA_COBRANCA VALUES (:K, :A, :C, :D)"),
            {{QStringLiteral("K"), ++routineKey},
             {QStringLiteral("A"), QString::fromUtf8(r.Acao)},
             {QStringLiteral("C"), QString::fromUtf8(r.Comentario)},
             {QStringLiteral("D"), r.Dias}});
    // Each band runs its own routine and, from the third on, a call as well.
    int link = 0;
    // The links have their own running key, since a band may have more than one routine.
    Insercao ligacao(connection, QStringLiteral("INSERT INTO ORLEX_FIN.PARAM_REGUA_COBRANCA_ROTINA"
                                                " VALUES (:K, :B, :R)"));
    // Uses the same number for band and routine, so there must be at least eight of each.
    for (int band = 1; band <= 8; ++band) {
        ligacao.Linha({{"K", ++link}, {"B", band}, {"R", band}});
        // Band 3 already has the call as its own routine, so only bands 4 to 8 get it in addition.
        // That makes 8 + 5 = 13 links without a duplicate pair.
        if (band >= 3 && band != 3)
            ligacao.Linha({{"K", ++link}, {"B", band}, {"R", 3}});
    }

    // Daily rates of the dollar, the euro and the soy sack over the last four months.
    Insercao cotacao(connection,
                     QStringLiteral("INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (:I, :D, :V)"));
    // Starting points of three random walks. Each quoted day moves on from the day before, so
    // neighbouring rates stay close, as a chart would show them.
    double dolar = 5.05, euro = 5.48, soja = 128.0;
    // Runs up to and including today, so a rate for the current day exists unless it falls on a
    // weekend.
    for (int day = -120; day <= 0; ++day) {
        const TDateTime date = today + day;
        // DayOfWeek counts from 1 for Sunday to 7 for Saturday, so the test below drops both
        // weekend days. No draw is made for them and Monday goes on from Friday's rate.
        const int weekDay = DayOfWeek(date);
        if (weekDay == 1 || weekDay == 7)
            continue;
        // A step of -0.040 to +0.042, then rounding to four decimals; 5.05 with a draw of 17
        // becomes 5.0670. The range leans slightly upwards, so the rate tends to rise over the
        // period.
        dolar = std::round((dolar + random.Between(-40, 42) / 1000.0) * 10000) / 10000;
        euro = std::round((euro + random.Between(-45, 46) / 1000.0) * 10000) / 10000;
        // The soy price moves by -1.50 to +1.55 and is kept to two decimals. The division by 100.0
        // must stay a floating-point one, or the steps would lose their fractions.
        soja = std::round((soja + random.Between(-150, 155) / 100.0) * 100) / 100;
        // Indexes 2, 3 and 4 are the dollar, the euro and the soy sack in INDICE. Index 1, the
        // real, gets no rate because it is the home currency.
        cotacao.Linha({{"I", 2}, {"D", date}, {"V", dolar}});
        cotacao.Linha({{"I", 3}, {"D", date}, {"V", euro}});
        cotacao.Linha({{"I", 4}, {"D", date}, {"V", soja}});
    }

    // National holidays of the year before, this year and the next.
    int year, month, day;
    // Only the year is used, as the centre of the three years below.
    DecodeDate(today, year, month, day);
    // Pairs of month and day. All of them are holidays with a fixed date, so the same table serves
    // every year.
    const int holidays[][2] = {{1, 1},   {4, 21}, {5, 1},   {9, 7},
                               {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    Insercao feriado(connection,
                     QStringLiteral("INSERT INTO ORLEX_FIN.FERIADO VALUES (0, :D, :N)"));
    // Three years of eight holidays make 24 rows, so due dates some months back or ahead of today
    // are covered even around the turn of the year.
    for (int y = year - 1; y <= year + 1; ++y)
        for (const auto &h : holidays)
            feriado.Linha(
                {{"D", EncodeDate(y, h[0], h[1])}, {"N", QStringLiteral("Feriado nacional")}});

    // Each company gets one new row in ORLEX_FIN.PARAMETROS, while its row in ORLEX_VEN.PARAMETROS
    // is only updated. That second row must exist already; otherwise the sales settings are not
    // stored anywhere.
    for (int company = 1; company <= companies; ++company) {
        // The literals 5, 80, 81 and 9 point to the cheque title kind, the two write-off
        // settlement types and the write-off instruction inserted above. The '/' is also the
        // separator used when title numbers are built. In the sales settings below, company 3 gets
        // filter "E" and companies 1 and 2 get "R"; company 1 has a fixed delay limit of 30 days,
        // the others draw 15, 30, 45 or 60.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1, REC_ACRESCIMO2,"
                " REC_DESCONTO1, REC_DESCONTO2, REC_ACRESCIMO1_MULTA, REC_ACRESCIMO1_MORA,"
                " REC_DESCONTO1_DESCONTO_ATE, REC_DESCONTO1_ABATIMENTO, SEQUENCIAL_ESPECIE_CHEQUE,"
                " TIPO_BAIXA_JURIDICO, TIPO_BAIXA_PERDA_MERCANTIL, PERCENTUAL_MORA_CHEQUE,"
                " CODIGO_INSTRUCAO_CANCELAMENTO, SEPARADOR_SUFIXO_PARCELA)"
                " VALUES (:E, 3101, 3102, 4101, 4102, 1, 1, 1, 1, 5, 80, 81, 0.0333, 9, '/')"),
            {{QStringLiteral("E"), company}});
        // The first company follows its receivables by region, every third by sales team.
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = :F,"
                           " LIMITE_ATRASO_BLOQUEIO = :L, BO_PERMITE_USUARIO_EXCLUIR = 1,"
                           " BO_PERMITE_OUTROS_EXCLUIR = 1, ATIVAR_CONTROLE_ANALI_CREDITO = :A,"
                           " APROVAR_DESBLOQ_INADIMPLENTE = 2, APROVAR_DESBLOQUEIO_INATIVOS = 1,"
                           " BLOQUEIO_REDE = 1, DESBLOQUEIO_REDE = 1,"
                           " VALIDAR_EXISTENCIA_TITULOS_VEN = 1 WHERE CODIGO_EMPRESA = :E"),
            {{QStringLiteral("F"), company % 3 == 0 ? QStringLiteral("E") : QStringLiteral("R")},
             {QStringLiteral("L"), company == 1 ? 30 : 15 * random.Between(1, 4)},
             {QStringLiteral("A"), company == 1 ? 1 : 0},
             {QStringLiteral("E"), company}});
    }
}

} // namespace

// Needs at least one region and, when titles or cheques are asked for, at least one customer and
// one company. The users list may be empty. The order of users matters: the first acts as manager,
// the second confirms occurrences, and the last is the auditor.
DemoCobrancaSummary InsertCollectionDemo(Connection &connection, DemoRandom &random,
                                         const DemoCobrancaSize &size, int companies,
                                         const QStringList &users, TDateTime today)
{
    // Cuts off the time of day, which is the fraction of a TDateTime: 45000.7 becomes 45000. Due
    // dates then fall on whole days, and rows that need an hour add it themselves.
    today = std::floor(today);
    InsertReferenceData(connection, random, companies, today);

    // Regions, their users and representatives, teams.
    const int regions = std::min<int>(size.Regions, int(std::size(RegionNames)));
    // Regions are numbered from 1 without gaps. The expressions with % regions further down rely
    // on both that and a count above zero.
    for (int r = 1; r <= regions; ++r)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME)"
                           " VALUES (:R, :N)"),
            {{QStringLiteral("R"), r},
             {QStringLiteral("N"), QString::fromUtf8(RegionNames[r - 1]).toUpper()}});
    // Filled from two places in the loop below, which share the set seen so that a user and region
    // pair is inserted only once.
    Insercao regiaoUsuario(connection,
                           QStringLiteral("INSERT INTO ORLEX_FIN.REGIAO_USUARIO VALUES (:U, :R)"));
    // VISUALIZAR_TITULO_RECEBER is a constant 1, so every demo user may see receivables; the other
    // rights depend on the user's role.
    Insercao funcionario(
        connection,
        QStringLiteral("INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME,"
                       " USERNAME, VISUALIZAR_REGIOES, AJUSTAR_LIMITE_CLIENTE,"
                       " PERMITE_BLOQ_MANUAL_CLIENTE, VISUALIZAR_TITULO_RECEBER)"
                       " VALUES (:C, :E, :N, :U, :V, :A, :P, 1)"));
    // One row for each settlement type a user may choose. A user without rows, like the auditor,
    // has none.
    Insercao tipoBaixaUsuario(
        connection, QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO,"
                                   " CODIGO_TIPO_BAIXA) VALUES (:U, :T)"));
    // The position in the list decides the role, so reordering the users changes who holds which
    // rights.
    for (int u = 0; u < users.size(); ++u) {
        // The u > 0 test matters with a single user, who is both first and last and must remain
        // the manager rather than lose rights as the auditor.
        const bool manager = u == 0, auditor = u == users.size() - 1 && u > 0;
        // Entity ids are kept apart by offset: 8000 for agents, 9000 for employees and 100000 for
        // customers. With 1,000 agents or more their ids would run into those of the employees.
        funcionario.Linha({{"C", u + 1},
                           {"E", 9000 + u},
                           {"N", users[u]},
                           {"U", users[u]},
                           {"V", manager ? 1 : 0},
                           {"A", auditor ? 0 : 1},
                           {"P", auditor ? 0 : 1}});
        // Every user follows the first region and one or two others.
        QSet<int> seen;
        // With 16 regions user 0 gets {1, 2, 1}, so 1 and 2, and user 1 gets {1, 3, 4}. The max
        // keeps the modulus from being 0 with a single region; the second value is then 2, which
        // the r <= regions test drops.
        for (int r : {1, 2 + u % std::max(1, regions - 1), 1 + (u * 3) % regions}) {
            if (r <= regions && !seen.contains(r)) {
                // Also read by the manager's loop below, which adds only the regions not yet in
                // the set.
                seen.insert(r);
                regiaoUsuario.Linha({{"U", users[u]}, {"R", r}});
            }
        }
        // The manager follows every region.
        if (manager)
            for (int r = 1; r <= regions; ++r)
                if (!seen.contains(r))
                    regiaoUsuario.Linha({{"U", users[u]}, {"R", r}});
        // The settlement types each one may use: the collectors settle and send titles to
        // legal (80); only the manager also writes them off as commercial losses (81); the
        // auditor none.
        if (!auditor)
            for (int tipo : {1, 2, 3, 4, 80, 81})
                if (tipo != 81 || manager)
                    tipoBaixaUsuario.Linha({{"U", users[u]}, {"T", tipo}});
    }

    // One team for every eight agents, but at least two: 40 agents give 5 teams and 10 agents give
    // 2.
    const int teams = std::max(2, size.Representatives / 8);
    // When there are more teams than regions, the names start over, so two teams may have the same
    // description but different keys.
    for (int t = 1; t <= teams; ++t)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_VEN.EQUIPE_VENDA (CODIGO_EQUIPE_VENDA, DESCRICAO)"
                           " VALUES (:T, :D)"),
            {{QStringLiteral("T"), t},
             {QStringLiteral("D"),
              QStringLiteral("EQUIPE %1")
                  .arg(QString::fromUtf8(RegionNames[(t - 1) % regions]).toUpper())}});
    // Users are dealt to the teams in turn: with two teams, users 0 and 2 go to team 1 and user 1
    // to team 2. Each user is in exactly one team.
    for (int u = 0; u < users.size(); ++u)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_VEN.EQUIPE_VENDA_USUARIO VALUES (:T, :U)"),
            {{QStringLiteral("T"), 1 + u % teams}, {QStringLiteral("U"), users[u]}});

    // ACESSAR_COBRANCA is a constant 0, and BLOQUEIO_AUTOMATICO may be bound as null.
    Insercao representante(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE,"
                       " RAZAO_SOCIAL, NOME_FANTASIA, E_MAIL, ID_TIPO_COMISSAO, ACESSAR_COBRANCA,"
                       " BLOQUEIO_AUTOMATICO) VALUES (:C, :E, :R, :F, :M, :T, 0, :B)"));
    // An agent may have two rows here, one for each region; the row's own key comes from the
    // sequence inside the SQL.
    Insercao regiaoRepresentante(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA,"
                       " CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_REPRESENTANT)"
                       " VALUES (:R, :C, ORLEX_FIN.SQ_REGIAO_REPRESENTANTE.NEXTVAL)"));
    Insercao membro(connection,
                    QStringLiteral("INSERT INTO ORLEX_VEN.EQUIPE_VENDA_MEMBRO VALUES (:T, :C)"));
    // Mirrors REGIAO_REPRESENTANTE in memory, so that a customer can be given an agent of its own
    // region. It has one entry more than there are regions because it is indexed by the region
    // number, which leaves entry 0 unused.
    QVector<QVector<double>> representantesDaRegiao(regions + 1);
    QSet<QString> nomesRepresentantes;
    // Agent codes are 1000 + c, so the first is 1001, the code customers fall back on when their
    // region has no agent.
    for (int c = 1; c <= size.Representatives; ++c) {
        QString nome;
        // Draws again until the name is new, so that no two agents look alike in lists and
        // filters.
        do {
            nome = QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(random.Pick(CobrancaFirstNames)),
                            QString::fromUtf8(random.Pick(CobrancaSurnames)),
                            QString::fromUtf8(random.Pick(CobrancaSurnames)));
        } while (nomesRepresentantes.contains(nome));
        nomesRepresentantes.insert(nome);
        // Every third agent is a firm, with the suffix added to its RAZAO_SOCIAL only; the name
        // kept in the set stays without it.
        const bool empresa = c % 3 == 0;
        const QString razao =
            empresa ? nome + QStringLiteral(" Representações Comerciais Ltda") : nome;
        // The short name is the first two words: "Ana Lima Costa" gives "Ana Lima". Every seventh
        // agent has commission type 3 instead of 1, and every fifth a null BLOQUEIO_AUTOMATICO
        // instead of 1, so the unset case occurs too.
        representante.Linha({{"C", 1000 + c},
                             {"E", 8000 + c},
                             {"R", razao.toUpper()},
                             {"F", nome.section(u' ', 0, 0) + u' ' + nome.section(u' ', 1, 1)},
                             {"M", QStringLiteral("agente%1@representantes.com.br").arg(c)},
                             {"T", c % 7 == 0 ? 3 : 1},
                             {"B", c % 5 == 0 ? QVariant() : QVariant(1)}});
        // Deals the agents to the regions in turn; with 16 regions agent 17 is back in region 1.
        const int regiao = 1 + (c - 1) % regions;
        regiaoRepresentante.Linha({{"R", regiao}, {"C", 1000 + c}});
        representantesDaRegiao[regiao].append(1000 + c);
        // Every fourth agent also covers the region after its own: with 16 regions agent 4 has 4
        // and 5, and agent 16 has 16 and, by wrapping round, 1.
        if (c % 4 == 0) {
            const int outra = 1 + c % regions;
            // With a single region the next one is the same one, and the pair would be inserted
            // twice.
            if (outra != regiao) {
                regiaoRepresentante.Linha({{"R", outra}, {"C", 1000 + c}});
                // Must go together with the row above; otherwise customers of the second region
                // could never be given this agent.
                representantesDaRegiao[outra].append(1000 + c);
            }
        }
        // Teams are dealt out independently of regions, so a team named after a region may have
        // agents from others.
        membro.Linha({{"T", 1 + (c - 1) % teams}, {"C", 1000 + c}});
    }

    // Customers: about a tenth are head offices with one to four branches.
    Sequencia sqCliente(connection, "ORLEX_FIN.SQ_CLIENTE");
    // Every customer made here is a legal person ('J'). CGC holds its own CNPJ and CGC_MATRIZ that
    // of the head office, which is how a branch is tied to its group.
    Insercao cliente(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA,"
                       " TIPO_PESSOA, CGC, CIDADE, UF, CGC_MATRIZ, SEQUENCIAL_REGIAO_VENDA,"
                       " SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, LIMITE_PEDIDO,"
                       " BLOQUEIO_AUTOMATICO, ID_ENTIDADE)"
                       " VALUES (:C, :R, :F, 'J', :G, :CI, :UF, :M, :RE, :S, :L, :LP, :B, :E)"));
    // Links each customer to one agent, the same one stored in DemoCliente.
    Insercao clienteRepresentante(
        connection, QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE,"
                                   " CODIGO_REPRESENTANTE, ID_CLIENTE_REPRESENTANTE)"
                                   " VALUES (:C, :R, ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL)"));
    // Records the customer's entity as type 1, 'CLIENTE' in TIPO_ENTIDADE.
    Insercao relacionamento(
        connection, QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE VALUES"
                                   " (ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :E, :T)"));
    // Filled in insertion order and then only read; the history, title and cheque steps draw from
    // it.
    QVector<DemoCliente> clientes;
    // Names and CNPJ roots already used. Both are checked for each group, not for each branch, as
    // branches share the root and add a suffix to the name.
    QSet<QString> nomes, raizes;
    // Each pass creates one group, that is a head office with its branches if it has any, so the
    // list may grow by one to five customers.
    while (clientes.size() < size.Customers) {
        QString raiz;
        // Rejects a root already in use, which would give two groups the same CNPJ, and a root of
        // one repeated digit: in "77777777" the first digit occurs 8 times, which is the whole
        // length.
        do {
            raiz = CobrancaDigits(random, 8);
        } while (raizes.contains(raiz) || raiz.count(raiz[0]) == raiz.size());
        raizes.insert(raiz);
        QString fantasia;
        // The empty name makes the loop run at least once. Tries 0 to 3 use the plain pair, 4 to
        // 10 add a surname and later ones also the try's number, so the loop still finds a free
        // name once the 1,000 pairs run short.
        for (int attempt = 0; fantasia.isEmpty() || nomes.contains(fantasia); ++attempt) {
            // Assigned anew on each try, so the suffixes of failed tries do not pile up.
            fantasia = QStringLiteral("%1 %2").arg(QString::fromUtf8(random.Pick(CustomerKinds)),
                                                   QString::fromUtf8(random.Pick(CustomerNames)));
            if (attempt > 3)
                fantasia += u' ' + QString::fromUtf8(random.Pick(CobrancaSurnames));
            if (attempt > 10)
                fantasia += u' ' + QString::number(attempt);
        }
        nomes.insert(fantasia);
        // Drawn once for the group: head office and branches share region and city, though each
        // may have a different agent.
        const int regiao = random.Between(1, regions);
        const CobrancaCity &cidade = random.Pick(CobrancaCities);
        // One group in ten has branches, one to four of them; the rest are single customers.
        const int filiais = random.Between(1, 10) == 1 ? random.Between(1, 4) : 0;
        // The CNPJ of branch 0001, the head office itself, written into CGC_MATRIZ of the
        // branches.
        const QString matriz = Cnpj(raiz, 1);
        // f is 0 for the head office. The second condition cuts a group short once the wanted
        // number is reached, so the total is exact even if some of the planned branches are left
        // out.
        for (int f = 0; f <= filiais && clientes.size() < size.Customers; ++f) {
            DemoCliente c;
            // Taken before the insert because the entity id, the agent link and the titles all
            // need the same code.
            c.Codigo = sqCliente.Proximo();
            c.Regiao = regiao;
            c.Rede = filiais > 0;
            const QVector<double> &reps = representantesDaRegiao[regiao];
            // A region may have no agent: with 10 agents and 16 regions, regions 11 to 16 are
            // empty. Its customers then get agent 1001, so at least one agent must exist.
            c.Representante = reps.isEmpty() ? 1001 : reps[random.Between(0, int(reps.size()) - 1)];
            // The second customer of a group is "Filial 2", the same number as the branch part
            // 0002 of its CNPJ.
            const QString nome =
                f == 0 ? fantasia : QStringLiteral("%1 Filial %2").arg(fantasia).arg(f + 1);
            // About 5 in 100 are inactive (2); of the rest 1 in 25 is under credit analysis (3),
            // and the others are active (1). The second draw is only made when the first fails.
            const int situacao = random.Between(1, 20) == 1   ? 2
                                 : random.Between(1, 25) == 1 ? 3
                                                              : 1;
            // From 5,000 to 150,000 reais in steps of 2,500.
            const double limite = random.Between(2, 60) * 2500.0;
            // CGC_MATRIZ is null for a head office and for a customer without branches.
            // LIMITE_PEDIDO is set only for a head office that has branches, to a fifth of the
            // credit limit: 50,000 gives 10,000. One customer in four has automatic blocking
            // switched off.
            cliente.Linha({{"C", c.Codigo},
                           {"R", (nome + QStringLiteral(" Ltda")).toUpper()},
                           {"F", nome},
                           {"G", Cnpj(raiz, f + 1)},
                           {"CI", QString::fromUtf8(cidade.Name)},
                           {"UF", QLatin1String(cidade.Uf)},
                           {"M", f == 0 ? QVariant() : QVariant(matriz)},
                           {"RE", regiao},
                           {"S", situacao},
                           {"L", limite},
                           {"LP", f == 0 && filiais > 0 ? QVariant(limite / 5) : QVariant()},
                           {"B", random.Between(1, 4) == 1 ? 0 : 1},
                           {"E", 100000 + c.Codigo}});
            clienteRepresentante.Linha({{"C", c.Codigo}, {"R", c.Representante}});
            // Uses the same 100000 + code as the customer row; the two must agree or the
            // customer's entity would have no type.
            relacionamento.Linha({{"E", 100000 + c.Codigo}, {"T", 1}});
            clientes.append(c);
        }
    }

    // Block history and occurrences of the customers.
    Sequencia sqHistorico(connection, "ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE");
    // The previous situation is always 1, active, whatever situation the customer has now.
    Insercao historico(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO,"
                       " CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO,"
                       " SEQUENCIAL_SITUACAO_ANTERIOR, OBSERVACAO)"
                       " VALUES (:K, :C, :D, :T, :M, :TM, :U, 1, :O)"));
    Sequencia sqOcorrencia(connection, "ORLEX_FIN.SQ_OCORRENCIA_CLIENTE");
    // The kind of occurrence is a constant 0 and the kind of consultation a constant 'TEL' for
    // every generated row.
    Insercao ocorrencia(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
                       " CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO)"
                       " VALUES (:K, :C, :D, :H, 0, 'TEL', :U)"));
    // Author of nearly all rows below. The fallback name keeps the user columns filled when the
    // list is empty.
    const QString usuario = users.value(0, QStringLiteral("ORLEX"));
    for (const DemoCliente &c : clientes) {
        // One draw decides the history: up to 70 an approval, 71-85 a block for late payment,
        // 86-89 for a bureau listing, 90-92 for lack of movement, and above 92 none at all.
        const int p = random.Between(1, 100);
        // Drawn for every customer, even if its branch below does not use it. The last part is a
        // whole hour from 08:00 to 17:00; 12 / 24.0 is noon.
        const TDateTime cadastro = today - random.Between(200, 900) + random.Between(8, 17) / 24.0;
        if (p <= 70)
            historico.Linha({{"K", sqHistorico.Proximo()},
                             {"C", c.Codigo},
                             {"D", cadastro},
                             {"T", QStringLiteral("D")},
                             {"M", QStringLiteral("LIBERADO")},
                             {"TM", 0},
                             {"U", usuario},
                             {"O", QStringLiteral("Cadastro aprovado")}});
        // TM must be the MOTIVO_BLOQUEIO_CLIENTE code that goes with the text in M: 2, 7 and 4 in
        // the three branches. A customer gets at most one history row.
        if (p > 70 && p <= 85)
            historico.Linha({{"K", sqHistorico.Proximo()},
                             {"C", c.Codigo},
                             {"D", today - random.Between(2, 60) + random.Between(8, 17) / 24.0},
                             {"T", QStringLiteral("B")},
                             {"M", QStringLiteral("INADIMPLENTE")},
                             {"TM", 2},
                             {"U", usuario},
                             {"O", QVariant()}});
        else if (p > 85 && p <= 89)
            historico.Linha({{"K", sqHistorico.Proximo()},
                             {"C", c.Codigo},
                             {"D", today - random.Between(10, 120) + 0.5},
                             {"T", QStringLiteral("B")},
                             {"M", QStringLiteral("Negativado")},
                             {"TM", 7},
                             {"U", usuario},
                             {"O", QVariant()}});
        else if (p > 89 && p <= 92)
            historico.Linha({{"K", sqHistorico.Proximo()},
                             {"C", c.Codigo},
                             {"D", today - random.Between(30, 200) + 0.4},
                             {"T", QStringLiteral("B")},
                             {"M", QStringLiteral("SEM MOVIMENTAÇÃO")},
                             {"TM", 4},
                             {"U", usuario},
                             {"O", QVariant()}});
        // One customer in ten has one to three occurrences. The number is drawn once, in the
        // loop's initial part, not on each turn.
        if (random.Between(1, 10) == 1)
            for (int o = random.Between(1, 3); o > 0; --o)
                ocorrencia.Linha(
                    {{"K", sqOcorrencia.Proximo()},
                     {"C", c.Codigo},
                     {"D", today - random.Between(1, 90) + random.Between(8, 17) / 24.0},
                     {"H", QString::fromUtf8(random.Pick(OccurrenceTexts))},
                     {"U", usuario}});
    }

    // Titles: open ones in every band, some partly paid, and settled ones.
    Sequencia sqTitulo(connection, "ORLEX_FIN.SQ_TITULO_RECEBER");
    // Some placeholders are used more than once but bound once: the company is also the local
    // company, the customer also the assignor, the due date also the original due date, and the
    // issue date also the creation date.
    Insercao titulo(
        connection,
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, MANUAL,"
            " CODIGO_CLIENTE, CODIGO_CEDENTE, CODIGO_REPRESENTANTE, DATA_EMISSAO,"
            " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, DATA_BAIXA, VALOR, MULTA, MORA_DIARIA,"
            " CODIGO_INDICE, ID_ESPECIE_COBRANCA, CODIGO_BANCO, NUMERO_TITULO_BANCO,"
            " USUARIO_CRIACAO, DATA_CRIACAO, CODIGO_TIPO_BAIXA, USUARIO_BAIXA, VALOR_RECEBIDO)"
            " VALUES (:K, :E, :E, :ES, :N, 'F', 0, :C, :C, :R, :DE, :DV, :DV, :DB, :V, 2, 0.0333,"
            " 1, :EC, :BC, :NN, :U, :DE, :TB, :UB, :VR)"));
    // One row for each payment received. Gross and net value are passed separately, but are equal
    // here because the surcharge is 0.
    Insercao linha(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                       " CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, VALOR_LIQUIDO, DATA,"
                       " USUARIO, DATA_CRIACAO) VALUES (:T, :TB, :VB, :A, :VL, :D, :U, :D)"));
    Sequencia sqComentario(connection, "ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER");
    // Serves titles and cheques alike; each caller fills either T or CH and passes null for the
    // other.
    Insercao comentario(
        connection,
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER,"
            " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, COMENTARIO,"
            " DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, USUARIO)"
            " VALUES (:K, :T, :CH, :C, :D, :P, :U)"));
    Sequencia sqOcorrenciaTitulo(connection, "ORLEX_FIN.SQ_OCORRENCIA_TITULO_RECEBER");
    // Inserted with status 'A' and a confirming user.
    Insercao ocorrenciaTitulo(
        connection,
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER,"
            " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA,"
            " OCORRENCIA, DATA_OCORRENCIA, USUARIO, STATUS, USUARIO_CONFIRMACAO)"
            " VALUES (:K, :T, :CH, 'D', :O, :D, :U, 'A', :UC)"));
    Sequencia sqInstrucao(connection, "ORLEX_FIN.SQ_INSTRUCAO_TITULO");
    Insercao instrucao(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                       " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO,"
                       " COMPLEMENTO, OBSERVACAO, USUARIO_CRIACAO, DATA_CRIACAO)"
                       " VALUES (:K, :I, :T, :D, 0, '.', '.', :U, :D)"));
    // The second user confirms what the first recorded; with fewer than two users it is the same
    // person.
    const QString confirmador = users.value(1, usuario);
    // Invoice numbers start somewhere from 10000 to 15000 and only go up from there.
    int nota = 10000 + random.Between(0, 5000);
    // Count the titles actually inserted; the loop below runs until both reach their targets.
    int abertos = 0, liquidados = 0;
    // Settled titles are spread among the open ones.
    const int passo =
        std::max(1, (size.OpenTitles + size.SettledTitles) / std::max(1, size.SettledTitles));
    // The turn number t is used only to place the settled titles. With 900 open and 100 settled
    // titles the step is 1000 / 100 = 10, so turns 0, 10, 20 and so on are settled.
    for (int t = 0; abertos < size.OpenTitles || liquidados < size.SettledTitles; ++t) {
        // Once the open titles are complete, every further turn gives a settled one, and once the
        // settled ones are complete the rest are open. Each turn therefore fills one of the two
        // counts, and the loop ends with both exact.
        const bool liquidado =
            liquidados < size.SettledTitles && (t % passo == 0 || abertos >= size.OpenTitles);
        liquidados += liquidado ? 1 : 0;
        // Customers are drawn evenly, so some have many titles and others none. The list must not
        // be empty here.
        const DemoCliente &c = clientes[random.Between(0, int(clientes.size()) - 1)];
        // Two in three titles go straight to company 1 and the rest to any company, 1 included.
        // With three companies, company 1 gets 2/3 + 1/9, or about 78 in 100.
        const int empresa = random.Between(1, 3) == 1 ? random.Between(1, companies) : 1;
        // Settled titles fell due 5 to 200 days ago; only open ones are spread by PrazoVencimento.
        // Negative means overdue, as the tests on prazo below expect.
        const int prazo = liquidado ? -random.Between(5, 200) : PrazoVencimento(random);
        const TDateTime vencimento = today + prazo;
        // Issued 30, 60 or 90 days before the due date.
        const TDateTime emissao = vencimento - 30 * random.Between(1, 3);
        const double valor = Valor(random);
        // Kept in a variable because the receipt, comment, occurrence and instruction rows all
        // refer to it.
        const double chave = sqTitulo.Proximo();
        const int parcela = random.Between(1, 3);
        // Seven in ten titles are collected through one of the two banks; the others are species
        // 3, the portfolio, which has no bank.
        const int especieCobranca = random.Between(1, 10) <= 7 ? random.Between(1, 2) : 3;
        // Only a first instalment moves the invoice number on, so instalments 2 and 3 carry the
        // current number.
        if (parcela == 1)
            nota += random.Between(1, 4);
        // From three days before to twenty days after the due date. It is drawn for open titles
        // too, but used only for settled ones.
        const TDateTime baixa = vencimento + random.Between(-3, 20);
        // Portfolio titles are promissory notes (kind 3), with no bank code and "." as bank
        // number. Bank titles are kind 1 in eight of ten cases, otherwise kind 4, and get 11
        // random digits. The number is padded to six digits: invoice 10123, instalment 2 gives
        // "010123/2". The settlement date, type and user are null while a title is open, and the
        // amount received is then 0.
        titulo.Linha(
            {{"K", chave},
             {"E", empresa},
             {"ES", especieCobranca == 3         ? 3
                    : random.Between(1, 10) <= 8 ? 1
                                                 : 4},
             {"N", QStringLiteral("%1/%2").arg(nota, 6, 10, QLatin1Char('0')).arg(parcela)},
             {"C", c.Codigo},
             {"R", c.Representante},
             {"DE", emissao},
             {"DV", vencimento},
             {"DB", liquidado ? QVariant(baixa) : QVariant()},
             {"V", valor},
             {"EC", especieCobranca},
             {"BC", especieCobranca == 1   ? QVariant(237)
                    : especieCobranca == 2 ? QVariant(341)
                                           : QVariant()},
             {"NN", especieCobranca == 3 ? QStringLiteral(".") : CobrancaDigits(random, 11)},
             {"U", usuario},
             {"TB", liquidado ? QVariant(2) : QVariant()},
             {"UB", liquidado ? QVariant(usuario) : QVariant()},
             {"VR", liquidado ? valor : 0.0}});
        // A settled title gets one receipt for its full value, matching the VALOR_RECEBIDO just
        // stored.
        if (liquidado) {
            linha.Linha({{"T", chave},
                         {"TB", 1},
                         {"VB", valor},
                         {"A", 0.0},
                         {"VL", valor},
                         {"D", baixa},
                         {"U", usuario}});
            // Everything below concerns open titles only: partial payments, comments,
            // doubtful-debt occurrences and protest instructions.
            continue;
        }
        ++abertos;
        // A tenth of the overdue titles was partly paid.
        if (prazo < -5 && random.Between(1, 10) == 1) {
            // The share is 20 to 60 in 100, so the title is never paid off. Multiplying by the
            // percentage gives cents directly: 1000.50 at 33 is 33016.5, rounded to 33017, thus
            // 330.17.
            const double pago = std::round(valor * random.Between(20, 60)) / 100.0;
            // The payment falls between the day after the due date and today: with prazo -10 it is
            // 1 to 10 days after the due date.
            linha.Linha({{"T", chave},
                         {"TB", 1},
                         {"VB", pago},
                         {"A", 0.0},
                         {"VL", pago},
                         {"D", vencimento + random.Between(1, std::max(1, -prazo))},
                         {"U", usuario}});
            // The title was inserted with 0 received, so its total must be brought into line with
            // the receipt. DATA_BAIXA stays null, which keeps the title open.
            connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO "
                                              "= :V WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
                               {{QStringLiteral("V"), pago}, {QStringLiteral("K"), chave}});
        }
        // One in eight titles more than three days late has a follow-up comment.
        if (prazo < -3 && random.Between(1, 8) == 1) {
            // Within the last 30 days, yet never before the due date: a title 10 days late gets a
            // comment from 0 to 10 days ago.
            const TDateTime quando = today - random.Between(0, std::min(30, -prazo));
            // Half of the comments set a next contact, from today to ten days ahead; the others
            // leave it null.
            const bool agenda = random.Between(1, 2) == 1;
            comentario.Linha({{"K", sqComentario.Proximo()},
                              {"T", chave},
                              {"CH", QVariant()},
                              {"C", QString::fromUtf8(random.Pick(CommentTexts))},
                              {"D", quando},
                              {"P", agenda ? QVariant(today + random.Between(0, 10)) : QVariant()},
                              {"U", usuario}});
        }
        // A doubtful-debt entry needs more than 90 days of delay and then falls on 1 title in 40.
        // It is dated within the last 30 days, so always after the due date.
        if (prazo < -90 && random.Between(1, 40) == 1)
            ocorrenciaTitulo.Linha(
                {{"K", sqOcorrenciaTitulo.Proximo()},
                 {"T", chave},
                 {"CH", QVariant()},
                 {"O", QStringLiteral("Título classificado como crédito de liquidação duvidosa.")},
                 {"D", today - random.Between(1, 30)},
                 {"U", usuario},
                 {"UC", confirmador}});
        // Instruction 1 is the protest. It is given only for titles held by a bank. The date, ten
        // days after the due date, always lies in the past because the title is at least 31 days
        // late.
        if (prazo < -30 && especieCobranca <= 2 && random.Between(1, 25) == 1)
            instrucao.Linha({{"K", sqInstrucao.Proximo()},
                             {"I", 1},
                             {"T", chave},
                             {"D", vencimento + 10},
                             {"U", usuario}});
    }

    // Post-dated cheques, a tenth of them returned.
    Sequencia sqCheque(connection, "ORLEX_FIN.SQ_CHEQUE_PRE");
    // The title kind is a constant 5, the cheque kind that PARAMETROS also names. The due date
    // fills the original due date as well, and the issue date the creation date.
    Insercao cheque(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,"
                       " CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
                       " SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA,"
                       " NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO, VENCIMENTO_ORIGINAL,"
                       " DATA_DEVOLUCAO, PORTADOR, USUARIO_CRIACAO, DATA_CRIACAO)"
                       " VALUES (:K, :E, :E, :C, :R, 5, :B, :A, :CC, :N, :V, :D, :VE, :VE, :DD,"
                       " :P, :U, :D)"));
    // Records a return, always with TIPO 2. Nothing refers to these rows, so their key is taken
    // from the sequence in the SQL.
    Insercao movimento(
        connection,
        QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE,"
                       " SEQUENCIAL_CHEQUE_PRE, DATA, TIPO, CODIGO_MOTIVO_DEVOLUCAO)"
                       " VALUES (ORLEX_FIN.SQ_MOVIMENTO_CHEQUE_PRE.NEXTVAL, :K, :D, 2, :M)"));
    // Bank codes a cheque may be drawn on. They are not limited to the two banks that collect
    // titles.
    const int banks[] = {1, 33, 104, 237, 341, 748, 756};
    for (int i = 0; i < size.Cheques; ++i) {
        const DemoCliente &c = clientes[random.Between(0, int(clientes.size()) - 1)];
        const double chave = sqCheque.Proximo();
        // Six in ten cheques fell due 1 to 90 days ago; the others fall due between today and 60
        // days ahead.
        const int prazo =
            random.Between(1, 10) <= 6 ? -random.Between(1, 90) : random.Between(0, 60);
        const TDateTime vencimento = today + prazo;
        // At least four days past due, so that the return (two days after) and its comment (three
        // days after) both lie before today. The share comes to 0.6 x 87/90 x 1/5, or about 12 in
        // 100.
        const bool devolvido = prazo < -3 && random.Between(1, 5) == 1;
        // All cheques belong to company 1. The value is a third of a drawn title value, so cheques
        // are smaller on the whole than titles. DATA_DEVOLUCAO stays null unless the cheque was
        // returned.
        cheque.Linha({{"K", chave},
                      {"E", 1},
                      {"C", c.Codigo},
                      {"R", c.Representante},
                      {"B", random.Pick(banks)},
                      {"A", CobrancaDigits(random, 4)},
                      {"CC", CobrancaDigits(random, 6)},
                      {"N", CobrancaDigits(random, 6)},
                      {"V", Valor(random) / 3},
                      {"D", vencimento - random.Between(20, 60)},
                      {"VE", vencimento},
                      {"DD", devolvido ? QVariant(vencimento + 2) : QVariant()},
                      {"P", QStringLiteral("Próprio")},
                      {"U", usuario}});
        if (devolvido) {
            // Uses the same date as DATA_DEVOLUCAO, so cheque and movement agree. One return in
            // three has reason 12 and the others 11; both exist in MOTIVO_DEVOLUCAO.
            movimento.Linha(
                {{"K", chave}, {"D", vencimento + 2}, {"M", random.Between(1, 3) == 1 ? 12 : 11}});
            // Half of the returned cheques have a comment, tied through CH with a null title.
            // Unlike title comments it always sets a next contact, one to seven days ahead.
            if (random.Between(1, 2) == 1)
                comentario.Linha(
                    {{"K", sqComentario.Proximo()},
                     {"T", QVariant()},
                     {"CH", chave},
                     {"C", QStringLiteral("Cheque devolvido; cliente avisado para substituir.")},
                     {"D", vencimento + 3},
                     {"P", QVariant(today + random.Between(1, 7))},
                     {"U", usuario}});
        }
    }

    // Reports customers and open titles as counted while inserting, and cheques as requested,
    // since that loop inserts one on each turn. Settled titles are not reported.
    DemoCobrancaSummary summary;
    summary.Customers = int(clientes.size());
    summary.OpenTitles = abertos;
    summary.Cheques = size.Cheques;
    return summary;
}

} // namespace orlex::suite
