/*
 * Fills a database with demo data in one transaction and supplies the random generator and
 * check-digit functions for it. FillDemoDatabase sets the session clock, creates companies,
 * settings and users here, and then calls the other demo modules in an order in which later ones
 * can build on earlier rows. One DemoRandom is passed by reference through the steps that draw, so
 * the data depends on the seed and on the number and order of the draws. Adding, removing or
 * moving a draw changes everything drawn after it. An exception on the way rolls back the open
 * transaction and restores the clock.
 */
#include "suite/demo/DemoData.h"

#include "suite/demo/DemoBanco.h"
#include "suite/demo/DemoBoleto.h"
#include "suite/demo/DemoCheque.h"
#include "suite/demo/DemoCliente.h"
#include "suite/demo/DemoCobranca.h"
#include "suite/demo/DemoCustodia.h"
#include "suite/demo/DemoHistoricoCredito.h"
#include "suite/demo/DemoTituloCabecalho.h"
#include "suite/demo/DemoEntidade.h"
#include "suite/demo/DemoNotificacao.h"
#include "suite/demo/DemoEmailRepresentantes.h"
#include "suite/demo/DemoTitulosLista.h"
#include "suite/demo/DemoHistoricoCliente.h"
#include "suite/demo/DemoTitulosPagar.h"
#include "suite/demo/DemoFornecedor.h"
#include "suite/demo/DemoFornecedorAbas.h"
#include "suite/demo/DemoTitulosPagarHistorico.h"
#include "suite/demo/DemoRural.h"
#include "suite/demo/DemoBaixa.h"
#include "suite/demo/DemoHistoricoGraficos.h"
#include "suite/demo/DemoTituloPaginas.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/schema/SuiteSchema.h"

#include <QSet>
#include <QStringList>

namespace orlex::suite {

using orlex::engine::Connection;

// The SplitMix64 generator: the state moves on by a fixed odd step, and the shifts and
// multiplications mix a copy of it. Unsigned overflow is part of the method. Changing a constant
// or a shift gives other demo data for every seed.
uint64_t DemoRandom::Next()
{
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included, so Between(0, 3) yields 0, 1, 2 or 3. One draw is used per call, even
// when low equals high. The limit high must not be below low: with high = low - 1 the span would
// be 0 and the remainder a division by zero.
int DemoRandom::Between(int low, int high)
{
    // Widened to 64 bits before subtracting, because the distance between two int values can
    // exceed the range of int.
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low) + 1);
    return int(int64_t(low) + int64_t(Next() % span));
}

// Weighs the digits, takes the sum modulo 11 and turns a remainder below 2 into 0, otherwise into
// 11 minus the remainder. For 453219870001 the sum is 234, remainder 3, first digit 8; with the 8
// appended the sum is 282, remainder 7, second digit 4, so the result is 84. The input must be
// exactly twelve digits without punctuation, since the weight tables have just 12 and 13 entries.
QString CnpjCheckDigits(const QString &twelveDigits)
{
    static const int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    auto digit = [](const QString &digits, const int *weights) {
        int sum = 0;
        for (int i = 0; i < digits.size(); ++i)
            sum += digits[i].digitValue() * weights[i];
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    const int d1 = digit(twelveDigits, first);
    // The first check digit takes part in the second sum, so the two cannot be computed in the
    // other order.
    const int d2 = digit(twelveDigits + QString::number(d1), second);
    return QString::number(d1) + QString::number(d2);
}

// Here the weights follow from the length: 10 down to 2 for nine digits, 11 down to 2 once the
// first check digit is appended. For 529982247 the sums are 295 and 347, the remainders 9 and 6,
// and the result is 25. A text of another length would get other weights without any error.
QString CpfCheckDigits(const QString &nineDigits)
{
    auto digit = [](const QString &digits) {
        int sum = 0;
        for (int i = 0; i < digits.size(); ++i)
            sum += digits[i].digitValue() * (int(digits.size()) + 1 - i);
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    const int d1 = digit(nineDigits);
    return QString::number(d1) + QString::number(digit(nineDigits + QString::number(d1)));
}

namespace {

// Keeps state, postal code prefix and area code with the city, so that one pick gives an address
// and a telephone that fit together. The prefix has five digits; InsertCompanies draws the other
// three.
struct City {
    const char *Name;
    const char *Uf;
    const char *CepPrefix;
    const char *Ddd;
};

const City Cities[] = {
    {"Londrina", "PR", "86010", "43"},       {"Cascavel", "PR", "85801", "45"},
    {"Chapecó", "SC", "89801", "49"},        {"Passo Fundo", "RS", "99010", "54"},
    {"Rio Verde", "GO", "75901", "64"},      {"Uberlândia", "MG", "38400", "34"},
    {"Ribeirão Preto", "SP", "14010", "16"}, {"Sorriso", "MT", "78890", "66"},
    {"Dourados", "MS", "79800", "67"},       {"Luís Eduardo Magalhães", "BA", "47850", "77"},
};

// The lists from here on are drawn from by position, so adding, removing or reordering an entry
// changes the data that a given seed produces.
const QStringList Activities = {
    QStringLiteral("Agroindústria"),
    QStringLiteral("Comércio atacadista"),
    QStringLiteral("Indústria de alimentos"),
    QStringLiteral("Transporte rodoviário de cargas"),
    QStringLiteral("Cooperativa agropecuária"),
    QStringLiteral("Armazenagem de grãos"),
};
// An entry that starts with "Cooperativa" gets no company suffix in InsertCompanies, which tests
// for exactly that beginning.
const QStringList CompanyKinds = {
    QStringLiteral("Agropecuária"),
    QStringLiteral("Frigorífico"),
    QStringLiteral("Laticínios"),
    QStringLiteral("Comércio de Grãos"),
    QStringLiteral("Distribuidora"),
    QStringLiteral("Transportadora"),
    QStringLiteral("Indústria de Rações"),
    QStringLiteral("Armazéns Gerais"),
    QStringLiteral("Sementes"),
    QStringLiteral("Cooperativa Agroindustrial"),
};
const QStringList CompanyNames = {
    QStringLiteral("Santa Helena"),   QStringLiteral("Vale Verde"), QStringLiteral("Bom Jesus"),
    QStringLiteral("Serra Azul"),     QStringLiteral("Rio Claro"),  QStringLiteral("Três Irmãos"),
    QStringLiteral("São Francisco"),  QStringLiteral("Boa Vista"),  QStringLiteral("Campo Belo"),
    QStringLiteral("Nova Esperança"), QStringLiteral("Ouro Fino"),  QStringLiteral("Primavera"),
};
// "Ltda" stands twice, which makes it as likely as the other two suffixes together.
const QStringList CompanySuffixes = {QStringLiteral("Ltda"), QStringLiteral("S.A."),
                                     QStringLiteral("Ltda"), QStringLiteral("Ltda ME")};
const QStringList Streets = {
    QStringLiteral("Avenida Brasil"),       QStringLiteral("Rua XV de Novembro"),
    QStringLiteral("Rua Sete de Setembro"), QStringLiteral("Avenida Getúlio Vargas"),
    QStringLiteral("Rua Marechal Deodoro"), QStringLiteral("Avenida Paraná"),
    QStringLiteral("Rua Duque de Caxias"),  QStringLiteral("Avenida das Indústrias"),
};
const QStringList Districts = {QStringLiteral("Centro"), QStringLiteral("Distrito Industrial"),
                               QStringLiteral("Jardim América"), QStringLiteral("Vila Nova"),
                               QStringLiteral("Parque Industrial")};
// Only the initial goes into the login name, so Ana, Antônio and Adriana Silva would all be
// ASILVA. The twelve first names have seven different initials, which with twelve surnames gives
// 84 login names before InsertUsers has to add a number.
const QStringList FirstNames = {
    QStringLiteral("Maria"),   QStringLiteral("José"),      QStringLiteral("Ana"),
    QStringLiteral("João"),    QStringLiteral("Francisca"), QStringLiteral("Antônio"),
    QStringLiteral("Adriana"), QStringLiteral("Carlos"),    QStringLiteral("Juliana"),
    QStringLiteral("Paulo"),   QStringLiteral("Fernanda"),  QStringLiteral("Lucas"),
};
const QStringList Surnames = {
    QStringLiteral("Silva"), QStringLiteral("Santos"),    QStringLiteral("Oliveira"),
    QStringLiteral("Souza"), QStringLiteral("Rodrigues"), QStringLiteral("Ferreira"),
    QStringLiteral("Alves"), QStringLiteral("Pereira"),   QStringLiteral("Lima"),
    QStringLiteral("Gomes"), QStringLiteral("Costa"),     QStringLiteral("Ribeiro"),
};
// Demo passwords are a tree's or fruit's name and four digits, in lower case.
const QStringList PasswordWords = {
    QStringLiteral("girassol"), QStringLiteral("aroeira"),   QStringLiteral("jacaranda"),
    QStringLiteral("peroba"),   QStringLiteral("cerejeira"), QStringLiteral("jatoba"),
    QStringLiteral("buriti"),   QStringLiteral("pitanga"),   QStringLiteral("acerola"),
    QStringLiteral("goiaba"),   QStringLiteral("mangaba"),   QStringLiteral("araticum"),
};

// User texts of common database errors.
const std::pair<const char *, const char *> KnownErrors[] = {
    {"ORA-00001", "Registro já cadastrado."},
    {"ORA-00054", "Registro em uso por outro usuário. Tente novamente em instantes."},
    {"ORA-01400", "Campo obrigatório não preenchido."},
    {"ORA-01438", "Valor numérico maior que o permitido para o campo."},
    {"ORA-02291", "Registro relacionado não encontrado."},
    {"ORA-02292", "O registro não pode ser excluído: existem registros que dependem dele."},
    {"ORA-12899", "Valor maior que o tamanho do campo."},
};

// Replaces letter by letter through two texts of equal length, where position i of one belongs to
// position i of the other; extend both together. Characters outside the list stay as they are. It
// is used for login names and mail domains.
QString Unaccented(QString text)
{
    static const QString from = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÇáàâãéêíóôõúç");
    static const QString to = QStringLiteral("AAAAEEIOOOUCaaaaeeiooouc");
    for (int i = 0; i < from.size(); ++i)
        text.replace(from[i], to[i]);
    return text;
}

// Returns text, so leading zeros survive, and uses one draw per digit.
QString Digits(DemoRandom &random, int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + random.Between(0, 9));
    return digits;
}

// Draws until the number is new to the set, which belongs to the caller and knows only the numbers
// of this run, not those in the database. Rejected attempts use up draws too.
QString MakeCnpj(DemoRandom &random, QSet<QString> &used)
{
    for (;;) {
        const QString root = Digits(random, 8);
        if (root.count(root[0]) == root.size())
            continue; // 00000000, 11111111...: never issued
        // 0001 is the branch part of the number, the first establishment under the eight-digit
        // root.
        const QString twelve = root + QStringLiteral("0001");
        const QString cnpj = twelve + CnpjCheckDigits(twelve);
        if (!used.contains(cnpj)) {
            used.insert(cnpj);
            return cnpj;
        }
    }
}

// Numbers the companies 1 to count without gaps, which the later steps rely on when they loop over
// company codes. Company 1 always takes part in credit and collection, without a draw; each other
// one does so in three of four cases.
int InsertCompanies(Connection &connection, DemoRandom &random, int count)
{
    QSet<QString> cnpjs;
    QSet<QString> names;
    for (int code = 1; code <= count; ++code) {
        QString name, shortName;
        // Repeats until the full name is new. It ends only because the lists allow far more names
        // than the companies asked for: nine kinds with twelve names and three different suffixes,
        // and twelve cooperatives, make 336.
        do {
            const QString kind = random.Pick(CompanyKinds);
            // Drawn before it is known whether the kind takes a suffix, so each attempt uses the
            // same number of picks, also for cooperatives.
            const QString suffix = random.Pick(CompanySuffixes);
            // Cooperatives carry no company-type suffix.
            shortName = QStringLiteral("%1 %2").arg(kind, random.Pick(CompanyNames));
            name = kind.startsWith(QLatin1String("Cooperativa"))
                       ? shortName
                       : QStringLiteral("%1 %2").arg(shortName, suffix);
        } while (names.contains(name));
        names.insert(name);
        const City &city = random.Pick(Cities);
        // "Armazéns Gerais Boa Vista" becomes armazensgeraisboavista. The suffix is not part of
        // it, so two companies that differ only in the suffix share a domain.
        const QString domain =
            Unaccented(shortName).toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
        // The values in braces are evaluated from top to bottom, and several of them draw, so
        // moving a row of this list changes the generated data.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC,"
                " ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE, EMAIL, RAMO_ATIVIDADE,"
                " CODIGO_INDICE, PARTICIPA_CREDITO_COBRANCA)"
                " VALUES (:CODIGO, :RAZAO, :FANTASIA, :CGC, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE,"
                " :UF, :CEP, :TELEFONE, :EMAIL, :RAMO, 1, :PARTICIPA)"),
            {{QStringLiteral("CODIGO"), code},
             {QStringLiteral("RAZAO"), name.toUpper()},
             {QStringLiteral("FANTASIA"), shortName},
             {QStringLiteral("CGC"), MakeCnpj(random, cnpjs)},
             {QStringLiteral("ENDERECO"), random.Pick(Streets)},
             {QStringLiteral("NUMERO"), QString::number(random.Between(10, 4999))},
             {QStringLiteral("BAIRRO"), random.Pick(Districts)},
             {QStringLiteral("CIDADE"), QString::fromUtf8(city.Name)},
             {QStringLiteral("UF"), QLatin1String(city.Uf)},
             {QStringLiteral("CEP"), QLatin1String(city.CepPrefix) + Digits(random, 3)},
             {QStringLiteral("TELEFONE"),
              QStringLiteral("(%1) 3%2-%3")
                  .arg(QLatin1String(city.Ddd), Digits(random, 3), Digits(random, 4))},
             {QStringLiteral("EMAIL"), QStringLiteral("financeiro@%1.com.br").arg(domain)},
             {QStringLiteral("RAMO"), random.Pick(Activities)},
             {QStringLiteral("PARTICIPA"), code == 1 || random.Between(0, 3) > 0 ? 1 : 0}});
    }
    return count;
}

// Changes the settings row with key 1, which must exist already: an UPDATE that matches no row
// changes nothing. The values are constants, so no draw is used.
void UpdateConfiguration(Connection &connection)
{
    connection.Execute(QStringLiteral(
        "UPDATE ORLEX.CONFIG_ORLEX SET"
        " ATIVA_LOG_AUDITORIA = 0, CODIGO_PAIS_EMPRESA = 55,"
        " MASCARA_CNPJ = '00.000.000/0000-00;0;_', MASCARA_CPF = '000.000.000-00;0;_',"
        " VALIDAR_CNPJ_CPF = 1, VALIDAR_INSCRICAO_ESTADUAL = 1, UTILIZA_WEBSERVICE_CEP = 0,"
        " UTILIZA_TELEMARKETING = 1, OBRIGATORIEDADE_TELEFONE = 0, APROVACAO_LIMITE_CREDITO = 1,"
        " CALCULO_FATURAMENTO = 'METODO_C', CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_A',"
        " PLANO_CONTAS_UNIFICADO = 0, UTILIZA_EMPRESA_LOCAL = 0, MOEDA_NACIONAL = 1,"
        " MOEDA_ESTRANGEIRA1 = 2, MOEDA_ESTRANGEIRA2 = 3, APROVACAO_PAGAMENTO = 1,"
        " RECIBO_TITULO_PAGAR = 1, UTILIZA_LEITOR_CHEQUE = 0, CODIGO_RE_FUNCIONARIO = 'E',"
        " LIMITE_ITENS_PEDIDO = 99, TOTAL_ITENS_NOTA = 990"
        " WHERE ID_CONFIG_ORLEX = 1"));
}

// Sales settings: per-company parameters, order categories and export layouts.
void InsertSalesSettings(Connection &connection, int companies)
{
    // Needs the companies 1 to companies in place. Only company 1 gets the registration lookup
    // switched on, so both settings occur in the data.
    for (int company = 1; company <= companies; ++company)
        connection.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.PARAMETROS (CODIGO_EMPRESA,"
                                          " CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO)"
                                          " VALUES (:EMPRESA, :CADASTRO, 0)"),
                           {{QStringLiteral("EMPRESA"), company},
                            {QStringLiteral("CADASTRO"), company == 1 ? 1 : 0}});
    // The second value goes to the ATIVA column: three categories are active and the last is not.
    const std::pair<const char *, int> categories[] = {
        {"Venda", 1}, {"Bonificação", 1}, {"Exportação", 1}, {"Remessa para demonstração", 0}};
    for (const auto &[description, active] : categories)
        connection.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.CATEGORIA_PEDIDO"
                                          " (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA)"
                                          " VALUES (ORLEX_VEN.SQ_CATEGORIA_PEDIDO.NEXTVAL,"
                                          " :DESCRICAO, :ATIVA)"),
                           {{QStringLiteral("DESCRICAO"), QString::fromUtf8(description)},
                            {QStringLiteral("ATIVA"), active}});
    const std::pair<const char *, int> layouts[] = {{"Exportação padrão", 1},
                                                    {"Exportação antiga", 0}};
    for (const auto &[description, active] : layouts)
        connection.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.LAYOUT_EXP"
                                          " (ID_LAYOUT_EXP, DESCRICAO, ATIVO)"
                                          " VALUES (ORLEX_VEN.SQ_LAYOUT_EXP.NEXTVAL,"
                                          " :DESCRICAO, :ATIVO)"),
                           {{QStringLiteral("DESCRICAO"), QString::fromUtf8(description)},
                            {QStringLiteral("ATIVO"), active}});
}

// The error codes are plain ASCII, but the messages carry accents and must be read as UTF-8; read
// as Latin-1, "já" would come out garbled.
void InsertKnownErrors(Connection &connection)
{
    for (const auto &[text, message] : KnownErrors)
        connection.Execute(QStringLiteral("INSERT INTO ORLEX.ERRO_CONHECIDO"
                                          " (ID_ERRO_CONHECIDO, TEXTO_ERRO, MENSAGEM)"
                                          " VALUES (ORLEX.SQ_ERRO_CONHECIDO.NEXTVAL, :TEXTO,"
                                          " :MENSAGEM)"),
                           {{QStringLiteral("TEXTO"), QLatin1String(text)},
                            {QStringLiteral("MENSAGEM"), QString::fromUtf8(message)}});
}

// The flags take rights away: 1 forbids, 0 leaves the right. The row is written for the program
// '*' instead of a single one. The manager gets no such row at all.
void InsertRights(Connection &connection, const QString &user, int noInsert, int noUpdate,
                  int noDelete)
{
    connection.Execute(QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA"
                                      " (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, NO_INSERT,"
                                      " NO_UPDATE, NO_DELETE)"
                                      " VALUES (ORLEX.SQ_PERMISSAO_PROGRAMA.NEXTVAL, :USUARIO,"
                                      " '*', :NI, :NU, :ND)"),
                       {{QStringLiteral("USUARIO"), user},
                        {QStringLiteral("NI"), noInsert},
                        {QStringLiteral("NU"), noUpdate},
                        {QStringLiteral("ND"), noDelete}});
}

// A program the user may not open.
void WithholdAccess(Connection &connection, const QString &user, const QString &program)
{
    // Adds a row for this one program beside the '*' row that InsertRights may have written for
    // the same user.
    connection.Execute(QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA"
                                      " (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, NO_ACESSO)"
                                      " VALUES (ORLEX.SQ_PERMISSAO_PROGRAMA.NEXTVAL, :USUARIO,"
                                      " :PROGRAMA, 1)"),
                       {{QStringLiteral("USUARIO"), user}, {QStringLiteral("PROGRAMA"), program}});
}

// Company 0 stands for all companies, as used for the manager; other values are company codes.
void GrantCompany(Connection &connection, const QString &user, int company)
{
    connection.Execute(QStringLiteral("INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA)"
                                      " VALUES (:USUARIO, :EMPRESA)"),
                       {{QStringLiteral("USUARIO"), user}, {QStringLiteral("EMPRESA"), company}});
}

// The position decides the part a user plays: the first is the manager, the last the auditor,
// those between are collectors. The returned vector keeps this order, and the collection and
// credit demos pick users by position. With a count of 1 the first branch wins and there is no
// auditor.
QVector<DemoUser> InsertUsers(Connection &connection, DemoRandom &random, int count, int companies,
                              const DemoOptions &options)
{
    const QString &rolePassword = options.RolePassword;
    // The role has to exist before the loop grants it to each user.
    CreateRole(connection, QStringLiteral("ORLEX_USER"), rolePassword);
    QVector<DemoUser> users;
    QSet<QString> names;
    for (int i = 0; i < count; ++i) {
        // A person not drawn before (after many tries, a number tells two namesakes apart).
        QString first, surname, name;
        // The empty name makes the loop run at least once. The first twenty tries use the plain
        // name; from the 21st on the try number is appended, as in ASILVA20, so the loop ends even
        // when all plain names are taken.
        for (int attempt = 0; name.isEmpty() || names.contains(name); ++attempt) {
            first = random.Pick(FirstNames);
            surname = random.Pick(Surnames);
            name = Unaccented(first.left(1) + surname).toUpper();
            if (attempt >= 20)
                name += QString::number(attempt);
        }
        names.insert(name);
        DemoUser user;
        user.Name = name;
        // Drawn even when the caller's UserPassword replaces it in the next step. This way the
        // draws that follow, and the data made from them, are the same with or without that
        // option.
        user.Password = random.Pick(PasswordWords) + Digits(random, 4);
        if (options.UserPassword)
            user.Password = options.UserPassword(name);
        CreateUser(connection, name, user.Password);
        GrantRole(connection, name, QStringLiteral("ORLEX_USER"));
        if (i == 0) {
            // The manager: every company, every right.
            GrantCompany(connection, name, 0);
            user.Profile = QStringLiteral("%1 %2, gerente: todas as empresas, todos os direitos")
                               .arg(first, surname);
        } else if (i == count - 1) {
            // The auditor: company 1, views only; the custody screens, which write the
            // bank's files and mark the batches, are not shown to it.
            GrantCompany(connection, name, 1);
            // Forbids insert, update and delete, which leaves viewing; the two calls after it
            // close single programs altogether.
            InsertRights(connection, name, 1, 1, 1);
            WithholdAccess(connection, name, QStringLiteral("TF_REMESSACUSTODIACHEQUE"));
            WithholdAccess(connection, name, QStringLiteral("TF_RETORNOCUSTODIACHEQUE"));
            user.Profile = QStringLiteral("%1 %2, auditoria: empresa 1, somente consulta, sem as "
                                          "telas de custódia")
                               .arg(first, surname);
        } else {
            // Company 1 is granted without a draw and each further one by an even chance, so the
            // list is never empty and the profile text always has a company to name.
            QStringList granted;
            for (int company = 1; company <= companies; ++company)
                if (company == 1 || random.Between(0, 1) == 1) {
                    GrantCompany(connection, name, company);
                    granted.append(QString::number(company));
                }
            // True for one collector in three on average. Without it no rights row is written.
            const bool noDelete = random.Between(0, 2) == 0;
            if (noDelete)
                InsertRights(connection, name, 0, 0, 1);
            user.Profile = QStringLiteral("%1 %2, cobrança: %3 %4%5, envia ao jurídico")
                               .arg(first, surname,
                                    granted.size() == 1 ? QStringLiteral("empresa")
                                                        : QStringLiteral("empresas"),
                                    granted.join(QStringLiteral(", ")),
                                    noDelete ? QStringLiteral(", sem exclusão") : QString());
        }
        users.append(user);
    }
    return users;
}

} // namespace

// Checks the options, fixes the clock, then runs all inserts between one StartTransaction and one
// Commit. The steps are not independent: companies come before what refers to them, and users
// before the modules that take their names.
DemoSummary FillDemoDatabase(Connection &connection, const DemoOptions &options)
{
    // Tested before the clock is changed or a transaction is opened, so a missing setting leaves
    // the connection as it was.
    if (options.RolePassword.isEmpty())
        throw Exception(QStringLiteral("The password of the role ORLEX_USER is not configured"));
    DemoRandom random(options.Seed);
    const bool large = options.Size == DemoSize::Large;

    // The demo's rows carry a fixed creation date, so that a seed always gives the same data;
    // the follow-up's due dates count from today, so that its titles fall in every band.
    orlex::engine::SessionContext &context = connection.Context();
    const std::optional<TDateTime> clock = context.Clock;
    // Must be worked out before the clock is overwritten below, otherwise it would be the fixed
    // demo day. A given option wins, then the session's own clock, then the system time, the last
    // two cut to the date.
    const TDateTime today = options.Today > 0 ? options.Today : DateOf(clock ? *clock : Now());
    context.Clock = EncodeDateTime(2026, 1, 5, 8, 0, 0, 0);
    // Runs on each way out, exceptions included. It is declared before the rollback guard and is
    // therefore destroyed after it, so a rollback still happens under the fixed clock.
    TScopeExit restoreClock([&context, clock] { context.Clock = clock; });

    DemoSummary summary;
    connection.StartTransaction();
    // Stays armed until Dismiss, so an exception in a step or in Commit itself ends in a rollback.
    // The test skips it when no transaction is open any more.
    TScopeExit rollBack([&connection] {
        if (connection.InTransaction())
            connection.Rollback();
    });
    summary.Companies = InsertCompanies(connection, random, large ? 12 : 3);
    UpdateConfiguration(connection);
    InsertSalesSettings(connection, summary.Companies);
    InsertKnownErrors(connection);
    // Needs company 1. It takes no random generator, so changes to its tables do not shift the
    // draws of the users and titles after it.
    InsertCustodyDemo(connection);
    summary.Users = InsertUsers(connection, random, large ? 10 : 4, summary.Companies, options);
    // Keeps the order of the users, on which their parts depend.
    QStringList names;
    for (const DemoUser &user : summary.Users)
        names.append(user.Name);
    // The small demo uses the defaults of the struct, such as 80 customers and 400 open titles;
    // only the large one overrides them.
    DemoCobrancaSize size;
    if (large) {
        size.Customers = 20000;
        size.OpenTitles = 200000;
        size.SettledTitles = 20000;
        size.Cheques = 4000;
        size.Representatives = 60;
        size.Regions = 16;
    }
    const DemoCobrancaSummary cobranca =
        InsertCollectionDemo(connection, random, size, summary.Companies, names, today);
    summary.Customers = cobranca.Customers;
    summary.OpenTitles = cobranca.OpenTitles;
    summary.Cheques = cobranca.Cheques;
    InsertChequeDemo(connection);
    InsertBancoDemo(connection);
    InsertEntityDemo(connection, names);
    // Has to follow the custody demo: the credit requests added at its end look up customers by
    // the names that InsertCustodyDemo wrote, and a name that is not found yields no row and no
    // error.
    InsertCustomerDemo(connection, names, summary.Companies);
    InsertNotificationDemo(connection, summary.Companies);
    InsertRepresentativeEmailDemo(connection, summary.Companies);
    InsertTitleListDemo(connection);
    InsertTitleHeaderDemo(connection);
    InsertRuralDemo(connection);
    InsertBoletoDemo(connection, large ? 143 : 3, today);
    InsertTitlePagesDemo(connection, names);
    InsertSettlementDemo(connection, today);
    InsertCreditHistoryDemo(connection, names, summary.Companies, today);
    InsertCustomerHistoryDemo(connection, today);
    InsertHistoryChartsDemo(connection, today);
    // The only step after the collection demo that still receives the random generator, so the
    // payables also change when an earlier step draws more or less.
    InsertPayableDemo(connection, random, names, summary.Companies, today, large ? 200000 : 48);
    InsertSupplierDemo(connection, names);
    InsertSupplierTabsDemo(connection);
    InsertPayableHistoryDemo(connection, today);
    // the lists that follow are planned for the rows just written
    UpdatePlannerStatistics(connection);
    // Commit comes before Dismiss, since in the other order a failing commit would find no guard
    // to roll back.
    connection.Commit();
    rollBack.Dismiss();
    return summary;
}

} // namespace orlex::suite
