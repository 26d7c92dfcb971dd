/*
 * Builds the partner register of the demo on top of the customers, representatives, employees and
 * suppliers already in the database. InsertEntityDemo first adds role types, countries, cities and
 * postal codes, then reads the source tables into memory and calls InsertEntity for the partner
 * row and, where due, Link for its role. A fixed list of partners and one foreign party follow,
 * and after them the e-mails and phones, which are selected from the finished register. User
 * rights, pre-registrations, units of measure and log rows come last. Rows are tied together
 * through sequences on the one connection, so the order of the statements matters.
 */
#include "suite/demo/DemoEntidade.h"

#include "platform/db/engine/Engine.h"
#include "suite/demo/DemoData.h"

#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// Role types beyond those of the collection demo (ids 1 to 5).
const char *const RoleTypes[] = {
    "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (6, 'PECUARISTA', 5, 1)",
    "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (7, 'ASSESSOR PECUÁRIO', 6, 1)",
    "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (8, 'COOPERADO', 9, 1)",
    "INSERT INTO ORLEX_VEN.TIPO_ENTIDADE VALUES (9, 'TERCEIRO', 10, 1)",
};

// Serves twice: InsertPlaces stores each entry as a city with its postal code, and InsertEntity
// takes a partner's city, state, code and street from one entry, so that the four agree.
struct CityCep {
    const char *Name, *Uf, *Cep, *Street;
    // 0 means that no code is given; InsertPlaces then stores NULL.
    int Ibge;
};
// The central postal code of each city of the demo's addresses.
const CityCep EntidadeCities[] = {
    {"Londrina", "PR", "86010-000", "AV. HIGIENÓPOLIS", 4113700},
    {"Maringá", "PR", "87013-000", "AV. BRASIL", 4115200},
    {"Cascavel", "PR", "85801-000", "AV. BRASIL", 0},
    {"Toledo", "PR", "85900-000", "RUA BARÃO DO RIO BRANCO", 0},
    {"Chapecó", "SC", "89801-000", "AV. GETÚLIO VARGAS", 0},
    {"Concórdia", "SC", "89700-000", "RUA MARECHAL DEODORO", 0},
    {"Caxias do Sul", "RS", "95020-000", "RUA SINIMBU", 0},
    {"Bento Gonçalves", "RS", "95700-000", "RUA MARECHAL DEODORO", 0},
    {"Rio Verde", "GO", "75901-000", "RUA AUGUSTA BASTOS", 0},
    {"Jataí", "GO", "75800-000", "AV. GOIÁS", 0},
    {"Uberlândia", "MG", "38400-000", "AV. AFONSO PENA", 0},
    {"Uberaba", "MG", "38010-000", "AV. LEOPOLDINO DE OLIVEIRA", 0},
    {"Ribeirão Preto", "SP", "14010-000", "RUA GENERAL OSÓRIO", 0},
    {"Franca", "SP", "14400-000", "RUA DO COMÉRCIO", 0},
    {"Sorriso", "MT", "78890-000", "AV. BLUMENAU", 0},
    {"Lucas do Rio Verde", "MT", "78455-000", "AV. AMAZONAS", 0},
    {"Dourados", "MS", "79800-000", "AV. MARCELINO PIRES", 0},
    {"Ponta Porã", "MS", "79900-000", "RUA MARECHAL FLORIANO", 0},
    {"Barreiras", "BA", "47800-000", "RUA CEL. MAGALHÃES", 0},
    {"Luís Eduardo Magalhães", "BA", "47850-000", "AV. JK", 0},
    {"Ponta Grossa", "PR", "84010-000", "RUA XV DE NOVEMBRO", 0},
    {"Blumenau", "SC", "89010-000", "RUA XV DE NOVEMBRO", 0},
    {"Santo Ângelo", "RS", "98800-000", "AV. BRASIL", 0},
    {"Varginha", "MG", "37002-000", "AV. RIO BRANCO", 0},
    {"São José do Rio Preto", "SP", "15010-000", "RUA BERNARDINO DE CAMPOS", 0},
    {"Campo Grande", "MS", "79002-000", "AV. AFONSO PENA", 0},
};

// Forma decides how Documento is completed, and Tipo also selects the role table that gets a row
// in InsertEntityDemo. Cidade is a position, not a key: 21 is Blumenau, and an entry inserted
// before it in EntidadeCities would move that partner to another city.
struct Partner {
    const char *Nome, *Fantasia, *Forma, *Documento, *Inscricao, *Rg;
    int Cidade; // into EntidadeCities
    int Tipo;   // the role type id, 0 for none
    int Ativa;  // 1 active
};
// Partners of the roles and forms the rest of the demo lacks. A natural person's document is
// nine digits of a CPF (the check digits are added), a legal person's twelve of a CNPJ.
const Partner Partners[] = {
    {"TRANSPORTES RODOVIA SUL LTDA", "Rodovia Sul", "J", "481726350001", "1234567850", "", 0, 5, 1},
    {"JOÃO CARLOS PEREIRA", "João Pereira", "F", "111444777", "ISENTO", "45.678.912-3", 1, 6, 1},
    {"MARIANA SOUZA LIMA", "Mariana Lima", "F", "529982247", "ISENTO", "38.221.907-1", 2, 7, 1},
    {"ANTÔNIO RIBEIRO DA SILVA", "Antônio Ribeiro", "F", "390533447", "ISENTO", "12.345.678-9", 3,
     8, 1},
    {"PAULO HENRIQUE DIAS", "Paulo Dias", "F", "862513074", "ISENTO", "9.876.543-2", 0, 9, 1},
    {"COMERCIAL ANTIGA LTDA", "Comercial Antiga", "J", "604551280001", "ISENTO", "", 4, 1, 0},
    {"NOVA PARCERIA CONSULTORIA LTDA", "Nova Parceria", "J", "273614980001", "251040852", "", 21, 0,
     1},
};

QVariant Value(Connection &connection, const QString &sql, const QVariantHash &params = {})
{
    auto query = connection.Prepare(sql);
    query->Reset();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->Bind(it.key(), it.value());
    // The value is taken while the statement still stands on its row, before the Reset below.
    const QVariant value = query->Step() ? query->Value(0) : QVariant();
    query->Reset();
    return value;
}

// Executes one statement with named parameters. The text is decoded as UTF-8 because the SQL
// literals carry accented letters, such as 'ASSESSOR PECUÁRIO'.
void Run(Connection &connection, const char *sql, const QVariantHash &params = {})
{
    QHash<QString, QVariant> p;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        p.insert(it.key(), it.value());
    connection.Execute(QString::fromUtf8(sql), p);
}

// Has to run before partners are inserted in InsertEntityDemo, which refer to the countries by the
// fixed ids given here: 1 (BRASIL) in InsertEntity and 2 (PARAGUAI) for the foreign party.
void InsertPlaces(Connection &connection)
{
    for (const char *sql : {"INSERT INTO ORLEX_FIS.PAIS VALUES (1, 55, 'BRASIL')",
                            "INSERT INTO ORLEX_FIS.PAIS VALUES (2, 5860, 'PARAGUAI')",
                            "INSERT INTO ORLEX_FIS.PAIS VALUES (3, 639, 'ARGENTINA')",
                            "INSERT INTO ORLEX_FIS.PAIS VALUES (4, 2496, 'ESTADOS UNIDOS')"})
        Run(connection, sql);
    for (const CityCep &c : EntidadeCities) {
        // NEXTVAL and CURRVAL within one statement give the same number, so the first two columns
        // of the city are equal. The name is decoded before toUpper so that accents are raised
        // too: "Maringá" becomes "MARINGÁ".
        Run(connection,
            "INSERT INTO ORLEX_FIN.CIDADE VALUES (ORLEX_FIN.SQ_CIDADE.NEXTVAL,"
            " ORLEX_FIN.SQ_CIDADE.CURRVAL, :NOME, :UF, :IBGE)",
            {{"NOME", QString::fromUtf8(c.Name).toUpper()},
             {"UF", QLatin1String(c.Uf)},
             {"IBGE", c.Ibge ? QVariant(c.Ibge) : QVariant()}});
        // CURRVAL is still the number of the city just inserted. Another NEXTVAL on SQ_CIDADE
        // between the two statements would attach the postal code to the wrong city.
        Run(connection,
            "INSERT INTO ORLEX_FIN.CEP VALUES (:CEP, :RUA, ORLEX_FIN.SQ_CIDADE.CURRVAL, 'CENTRO')",
            {{"CEP", QLatin1String(c.Cep)}, {"RUA", QString::fromUtf8(c.Street)}});
    }
}

// The city's postal code and street, matched by name and state (the demo's customers may
// live elsewhere: they get the first city's).
const CityCep &CityOf(const QString &name, const QString &uf)
{
    // Name and state must both match. The name is compared without regard to case, so "LONDRINA"
    // finds "Londrina", while the state must be written exactly as in the table.
    for (const CityCep &c : EntidadeCities)
        if (QString::fromUtf8(c.Name).compare(name, Qt::CaseInsensitive) == 0 &&
            uf == QLatin1String(c.Uf))
            return c;
    return EntidadeCities[0];
}

// Writes one approved partner with country 1. The id doubles as CODIGO_ENTIDADE, and the caller
// supplies a complete document with its check digits. The row stores the city that CityOf returns,
// not the names passed in, so an unknown city is stored as LONDRINA, PR. No role is given here;
// that is Link's part.
void InsertEntity(Connection &connection, double id, const QString &nome, const QString &fantasia,
                  const QString &forma, const QString &documento, const QString &inscricao,
                  const QString &rg, const QString &cidade, const QString &uf, int ativa,
                  const QString &usuario)
{
    const CityCep &c = CityOf(cidade, uf);
    // Number and e-mail derive from the id, which keeps them the same on each run. Id 100012 gives
    // 100 + 100012 % 1900 = 1312, and the numbers lie between 100 and 1999. The format 'f' with no
    // decimals writes the id as plain digits; the default format would turn a seven-digit id into
    // exponent notation.
    Run(connection,
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ENDERECO,"
        " NUMERO, BAIRRO, CIDADE, CEP, UF, E_MAIL, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO,"
        " NUMERO_RG, APROVACAO, DATA_CADASTRO, USUARIO, ATIVA, ID_PAIS)"
        " VALUES (:ID, :ID, :NOME, :FANTASIA, :RUA, :NUMERO, 'CENTRO', :CIDADE, :CEP, :UF,"
        " :EMAIL, :FORMA, :DOC, :IE, :RG, 'S', TRUNC(SYSDATE), :USUARIO, :ATIVA, 1)",
        {{"ID", id},
         {"NOME", nome},
         {"FANTASIA", fantasia},
         {"RUA", QString::fromUtf8(c.Street)},
         {"NUMERO", QString::number(100 + int(id) % 1900)},
         {"CIDADE", QString::fromUtf8(c.Name).toUpper()},
         {"CEP", QLatin1String(c.Cep)},
         {"UF", QLatin1String(c.Uf)},
         {"EMAIL", QStringLiteral("contato%1@parceiros.com.br").arg(id, 0, 'f', 0)},
         {"FORMA", forma},
         {"DOC", documento},
         {"IE", inscricao},
         {"RG", rg.isEmpty() ? QVariant() : QVariant(rg)},
         {"USUARIO", usuario},
         {"ATIVA", ativa}});
}

// Draws a new partner id from the sequence. Each call uses up a number, so the caller keeps the
// result in a variable for all the rows that refer to the partner.
double Proximo(Connection &connection)
{
    return Value(connection, QStringLiteral("SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL FROM DUAL"))
        .toDouble();
}

// Gives a partner one role. `tipo` is the id of the role type, not its code; this code passes 1
// for customers, 2 for suppliers, 3 for employees and 4 for representatives, and 5 to 9 come from
// the Partners table.
void Link(Connection &connection, double entidade, int tipo)
{
    Run(connection,
        "INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE VALUES"
        " (ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :E, :T)",
        {{"E", entidade}, {"T", tipo}});
}

} // namespace

// Expects the role types 1 to 5 and the customers, representatives, employees and suppliers to
// exist, and the partner rows for their ids not to. The order of `users` counts: the first is
// recorded as the creator of the partners, the second as that of most pre-registrations, and the
// last gets the narrow rights.
void InsertEntityDemo(Connection &connection, const QStringList &users)
{
    for (const char *sql : RoleTypes)
        Run(connection, sql);
    InsertPlaces(connection);
    // With an empty list the rows are signed ORLEX, and the loop that grants the register's rights
    // does nothing.
    const QString usuario = users.value(0, QStringLiteral("ORLEX"));

    // Customers without a partner get one; every customer's row takes its partner's address.
    struct Row {
        // Entidade is 0 while the customer has no partner.
        double Codigo, Entidade;
        QString Razao, Fantasia, Tipo, Cgc, Cidade, Uf;
    };
    // All customers are read before the first change, because the loop below updates the same
    // table that this query reads.
    QVector<Row> rows;
    {
        auto q = connection.Prepare(QStringLiteral(
            "SELECT CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC,"
            " CIDADE, UF FROM ORLEX_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
        q->Reset();
        while (q->Step())
            rows.append({q->ValueDouble(0), q->Value(1).isNull() ? 0 : q->ValueDouble(1),
                         q->Value(2).toString(), q->Value(3).toString(), q->Value(4).toString(),
                         q->Value(5).toString(), q->Value(6).toString(), q->Value(7).toString()});
        q->Reset();
    }
    for (Row &r : rows) {
        const bool novo = r.Entidade == 0;
        // Customer 12 without a partner gets the id 100012. These ids are computed and do not come
        // from SQ_ENTIDADE, unlike those of Proximo.
        if (novo)
            r.Entidade = 100000 + r.Codigo;
        // Called for customers that already carry an id as well: they have the number, but the
        // partner row behind it is created here. A missing trade name is replaced by the company
        // name, and only natural persons get an RG.
        InsertEntity(connection, r.Entidade, r.Razao, r.Fantasia.isEmpty() ? r.Razao : r.Fantasia,
                     r.Tipo, r.Cgc, QStringLiteral("ISENTO"),
                     r.Tipo == u"F" ? QStringLiteral("1.234.567-%1").arg(int(r.Codigo) % 10)
                                    : QString(),
                     r.Cidade, r.Uf, 1, usuario);
        // Only an id made up here has to be written back to the customer and linked to role 1.
        if (novo) {
            Run(connection,
                "UPDATE ORLEX_FIN.CLIENTE SET ID_ENTIDADE = :E WHERE CODIGO_CLIENTE = :C",
                {{"E", r.Entidade}, {"C", r.Codigo}});
            Link(connection, r.Entidade, 1);
        }
    }
    // Has no WHERE and so covers all customers present at this point. It must follow the loop,
    // since the subqueries copy the address from the partner rows and would yield NULL without
    // them. The customers inserted further down are not touched.
    Run(connection, "UPDATE ORLEX_FIN.CLIENTE SET INSCRICAO_ESTADUAL = 'ISENTO', ORIGEM = 'C',"
                    " DATA_CADASTRO = TRUNC(SYSDATE),"
                    " CEP = (SELECT E.CEP FROM ORLEX_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = "
                    "ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
                    " ENDERECO = (SELECT E.ENDERECO FROM ORLEX_VEN.ENTIDADE E WHERE E.ID_ENTIDADE "
                    "= ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
                    " NUMERO = (SELECT E.NUMERO FROM ORLEX_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = "
                    "ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
                    " BAIRRO = 'CENTRO'");

    // Agents, employees and suppliers of the collection demo.
    {
        struct Other {
            double Id;
            QString Nome, Fantasia;
        };
        // Both lists are filled completely before the first insert. The partner ids already stand
        // in the source rows, so nothing has to be written back to them.
        QVector<Other> agents, employees;
        auto q = connection.Prepare(QStringLiteral(
            "SELECT ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA FROM ORLEX_FIN.REPRESENTANTE"
            " WHERE ID_ENTIDADE IS NOT NULL ORDER BY CODIGO_REPRESENTANTE"));
        q->Reset();
        while (q->Step())
            agents.append({q->ValueDouble(0), q->Value(1).toString(), q->Value(2).toString()});
        q->Reset();
        auto f = connection.Prepare(QStringLiteral(
            "SELECT ID_ENTIDADE, NOME FROM ORLEX_RH.FUNCIONARIO WHERE ID_ENTIDADE IS NOT NULL"
            " ORDER BY CODIGO_FUNCIONARIO"));
        f->Reset();
        while (f->Step())
            employees.append({f->ValueDouble(0), f->Value(1).toString(), f->Value(1).toString()});
        f->Reset();
        // Runs on through both loops, so that the numbers derived from it differ between
        // representatives and employees: with three representatives, the first employee has n = 4.
        int n = 0;
        for (const Other &a : agents) {
            // Yields the nine base digits of a CPF: 300000000 + 7919 * 1 = 300007919 for the first
            // representative. n is raised here, before its use as a city index, so that one lives
            // in entry 1, Maringá; the remainder by 26, the length of EntidadeCities, keeps the
            // index in range.
            const QString nove = QStringLiteral("%1").arg(300000000 + 7919 * ++n);
            InsertEntity(connection, a.Id, a.Nome, a.Fantasia, QStringLiteral("F"),
                         nove + CpfCheckDigits(nove), QStringLiteral("ISENTO"),
                         QStringLiteral("7.%1").arg(n), EntidadeCities[n % 26].Name,
                         EntidadeCities[n % 26].Uf, 1, usuario);
            Link(connection, a.Id, 4);
        }
        for (const Other &e : employees) {
            // The higher base keeps these numbers apart from those of the representatives; the
            // first employee at n = 4 gets 400025084.
            const QString nove = QStringLiteral("%1").arg(400000000 + 6271 * ++n);
            InsertEntity(connection, e.Id, e.Nome.toUpper(), e.Nome, QStringLiteral("F"),
                         nove + CpfCheckDigits(nove), QStringLiteral("ISENTO"),
                         QStringLiteral("5.%1").arg(n), EntidadeCities[0].Name,
                         EntidadeCities[0].Uf, 1, usuario);
            Link(connection, e.Id, 3);
        }
    }
    {
        QVector<std::pair<double, QString>> suppliers;
        auto q = connection.Prepare(
            QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM ORLEX_MAT.FORNECEDOR"
                           " ORDER BY CODIGO_FORNECEDOR"));
        q->Reset();
        while (q->Step())
            suppliers.append({q->ValueDouble(0), q->Value(1).toString()});
        q->Reset();
        for (const auto &[codigo, razao] : suppliers) {
            // Yields the twelve base digits of a CNPJ, different for each supplier code: code 3
            // gives 715000000000 + 3 * 10001 = 715000030003. The sum needs 64 bits, hence the LL
            // suffix and qint64.
            const QString doze = QStringLiteral("%1").arg(715000000000LL + qint64(codigo) * 10001);
            const QString cnpj = doze + CnpjCheckDigits(doze);
            const double id = Proximo(connection);
            InsertEntity(connection, id, razao, razao, QStringLiteral("J"), cnpj,
                         QStringLiteral("ISENTO"), QString(), EntidadeCities[1].Name,
                         EntidadeCities[1].Uf, 1, usuario);
            // City and state are written out here but must name the same place as
            // EntidadeCities[1], which the partner row above uses. The supplier's row also
            // receives the same CNPJ as its partner.
            Run(connection,
                "UPDATE ORLEX_MAT.FORNECEDOR SET ID_ENTIDADE = :E, CGC = :G, TIPO_PESSOA = 'J',"
                " INSCRICAO_ESTADUAL = 'ISENTO', CIDADE = 'MARINGÁ', UF = 'PR'"
                " WHERE CODIGO_FORNECEDOR = :C",
                {{"E", id}, {"G", cnpj}, {"C", codigo}});
            Link(connection, id, 2);
        }
    }

    // Partners of the remaining roles and forms.
    for (const Partner &p : Partners) {
        const QString base = QLatin1String(p.Documento);
        const bool pessoa = p.Forma[0] == 'F';
        // The table holds only the base digits, so the check digits are computed by the rule that
        // fits the form: nine digits as a CPF for 'F', twelve as a CNPJ otherwise.
        const QString documento = base + (pessoa ? CpfCheckDigits(base) : CnpjCheckDigits(base));
        const CityCep &c = EntidadeCities[p.Cidade];
        const double id = Proximo(connection);
        InsertEntity(connection, id, QString::fromUtf8(p.Nome), QString::fromUtf8(p.Fantasia),
                     QLatin1String(p.Forma), documento, QLatin1String(p.Inscricao),
                     QString::fromUtf8(p.Rg), QString::fromUtf8(c.Name), QLatin1String(c.Uf),
                     p.Ativa, usuario);
        // Tipo 0 gives a partner without any role; the switch below then falls to its default and
        // adds no role row either.
        if (p.Tipo)
            Link(connection, id, p.Tipo);
        const QVariantHash e{{"E", id}};
        // Adds the row in the table of the partner's role. Most branches copy from ENTIDADE by id
        // and so depend on InsertEntity having run: without the partner row, the INSERT ... SELECT
        // would insert nothing and report no error.
        switch (p.Tipo) {
        case 1:
            Run(connection,
                "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA,"
                " TIPO_PESSOA, CGC, CIDADE, UF, ID_ENTIDADE, INSCRICAO_ESTADUAL, ORIGEM)"
                " SELECT ORLEX_FIN.SQ_CLIENTE.NEXTVAL, NOME, FANTASIA, TIPO_ENTIDADE, CPF_CNPJ,"
                " CIDADE, UF, ID_ENTIDADE, RG_INSCRICAO, 'C' FROM ORLEX_VEN.ENTIDADE"
                " WHERE ID_ENTIDADE = :E",
                e);
            break;
        // The carrier's row repeats the whole address, which the partner took from its city entry.
        case 5:
            Run(connection,
                "INSERT INTO ORLEX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE,"
                " RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, CGC,"
                " INSCRICAO_ESTADUAL) SELECT ORLEX_VEN.SQ_TRANSPORTADORA.NEXTVAL, ID_ENTIDADE,"
                " NOME, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, CPF_CNPJ, RG_INSCRICAO"
                " FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :E",
                e);
            break;
        case 6:
            Run(connection,
                "INSERT INTO ORLEX_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ) SELECT"
                " ORLEX_PEC.SQ_PECUARISTA.NEXTVAL, ID_ENTIDADE, CPF_CNPJ FROM ORLEX_VEN.ENTIDADE "
                "WHERE ID_ENTIDADE = :E",
                e);
            break;
        case 7:
            Run(connection,
                "INSERT INTO ORLEX_PEC.ASSESSOR_PECUARIO (ID_ASSESSOR_PECUARIO, ID_ENTIDADE,"
                " ID_TIPO_COMISSAO) VALUES (ORLEX_PEC.SQ_ASSESSOR_PECUARIO.NEXTVAL, :E, 1)",
                e);
            break;
        case 8:
            Run(connection,
                "INSERT INTO ORLEX_COOP.COOPERADO (ID_COOPERADO, CODIGO_COOPERADO, DATA_ADMISSAO,"
                " ID_ENTIDADE) VALUES (ORLEX_COOP.SQ_COOPERADO.NEXTVAL, 1, TRUNC(SYSDATE) - 400,"
                " :E)",
                e);
            break;
        // Adds 500 to the sequence number, so that a drawn 7 becomes employee code 507.
        case 9:
            Run(connection,
                "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, TIPO,"
                " SITUACAO) SELECT ORLEX_RH.SQ_FUNCIONARIO.NEXTVAL + 500, ID_ENTIDADE, NOME,"
                " 'TR', 'A' FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :E",
                e);
            break;
        default:
            break;
        }
    }
    // A foreign party: its document is its code, its postal code "00000-000".
    const double exterior = Proximo(connection);
    // Written directly and not through InsertEntity, which would give the party a Brazilian
    // address and country 1. E_MAIL is left out and stays NULL, so the statement that copies the
    // partners' e-mails skips this row.
    Run(connection,
        "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ENDERECO,"
        " NUMERO, COMPLEMENTO_ENDERECO, BAIRRO, CIDADE, CEP, UF, TIPO_ENTIDADE, CPF_CNPJ,"
        " RG_INSCRICAO, APROVACAO, DATA_CADASTRO, USUARIO, ATIVA, ID_PAIS)"
        " VALUES (:E, :E, 'AGROEXPORT DEL ESTE S.A.', 'Agroexport', 'AVDA. MCAL. LÓPEZ', '1520',"
        " 'PISO 3', 'CENTRO', 'CIUDAD DEL ESTE', '00000-000', 'EX', 'E', :DOC, 'ISENTO', 'S',"
        " TRUNC(SYSDATE), :U, 1, 2)",
        {{"E", exterior}, {"DOC", QString::number(qint64(exterior))}, {"U", usuario}});
    Link(connection, exterior, 1);
    // Copies from the partner row just inserted, so it has to come after it. The form is set to
    // 'E', neither 'F' nor 'J'.
    Run(connection,
        "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA,"
        " CGC, CIDADE, UF, ID_ENTIDADE, INSCRICAO_ESTADUAL, ORIGEM) SELECT"
        " ORLEX_FIN.SQ_CLIENTE.NEXTVAL, NOME, FANTASIA, 'E', CPF_CNPJ, CIDADE, UF, ID_ENTIDADE,"
        " 'ISENTO', 'C' FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :E",
        {{"E", exterior}});

    // Phones and e-mails of a few partners; the billing e-mail of every customer partner.
    Run(connection,
        "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL SELECT ORLEX_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL,"
        " ID_ENTIDADE, 'FA', E_MAIL FROM ORLEX_VEN.ENTIDADE WHERE E_MAIL IS NOT NULL");
    // Derives an eight-digit number from the id, between 30000000 and 39999998. Id 100012 gives
    // 100012 * 7919 = 791995028, whose remainder by 9999999 is 1995107, hence 31995107. The
    // foreign party is left out because country code 55 and area code 43 are fixed.
    Run(connection,
        "INSERT INTO ORLEX_VEN.TELEFONE_ENTIDADE SELECT ORLEX_VEN.SQ_TELEFONE_ENTIDADE.NEXTVAL,"
        " ID_ENTIDADE, 'PR', 55, 43, 30000000 + MOD(ID_ENTIDADE * 7919, 9999999)"
        " FROM ORLEX_VEN.ENTIDADE WHERE TIPO_ENTIDADE <> 'E'");

    // The register's rights: every user registers every role; the last (the auditor) only
    // customers, and may change neither a document nor a customer's head-office CNPJ.
    for (int u = 0; u < users.size(); ++u) {
        // The second condition keeps a sole user from becoming the auditor: with one user nobody
        // is restricted, with three it is the user at index 2.
        const bool auditor = u == users.size() - 1 && u > 0;
        Run(connection,
            "INSERT INTO ORLEX_VEN.SETUP_ENTIDADE VALUES (ORLEX_VEN.SQ_SETUP_ENTIDADE.NEXTVAL, :U)",
            {{"U", users[u]}});
        // CURRVAL refers to the setup row inserted just above, so both statements must stay
        // together. For an ordinary user :AUDITOR is 0 and the SELECT yields one item per role
        // type, including those added at the start; for the auditor it yields only the type whose
        // code, not id, is 1.
        Run(connection,
            "INSERT INTO ORLEX_VEN.ITEM_SETUP_ENTIDADE SELECT ORLEX_VEN.SQ_SETUP_ENTIDADE.CURRVAL,"
            " ID_TIPO_ENTIDADE, 1, 0,"
            " :FULL, :ALTERA, :ALTERA FROM ORLEX_VEN.TIPO_ENTIDADE WHERE :AUDITOR = 0 OR"
            " CODIGO_TIPO_ENTIDADE = 1",
            {{"FULL", auditor ? 0 : 1}, {"ALTERA", auditor ? 0 : 1}, {"AUDITOR", auditor ? 1 : 0}});
    }
    // Lets the first user confirm pre-registrations, block and unblock partners and add
    // representatives. It takes effect only if an employee row carries that user name.
    Run(connection,
        "UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EFETIVAR_PRE_CAD_ENTID = 1,"
        " PERMITE_BLOQUEAR_ENTIDADE = 1, PERMITE_DESBLOQUEAR_ENTIDADE = 1,"
        " PERMITE_INCLUIR_AGENTE = 1 WHERE USERNAME = :U",
        {{"U", usuario}});

    // Pending pre-registrations of customers, made by the agents' users elsewhere.
    Run(connection, "INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA,"
                    " DESCRICAO) VALUES (1, 10, 'TABELA PADRÃO')");
    // Documento again lacks its check digits. A null Usuario stands for the second demo user, or
    // the first if there is no second; the third entry names its own.
    const struct {
        const char *Razao, *Fantasia, *Forma, *Documento, *Cidade, *Uf, *Cep, *Usuario;
    } pre[] = {
        {"MERCADO BOA SAFRA LTDA", "Boa Safra", "J", "345678120001", "LONDRINA", "PR", "86010-000",
         nullptr},
        {"MARIA APARECIDA GOMES", "Maria Gomes", "F", "286451937", "MARINGÁ", "PR", "87013-000",
         nullptr},
        {"CEREALISTA VALE VERDE LTDA", "Vale Verde", "J", "918273640001", "CASCAVEL", "PR",
         "85801-000", "OUTRO"},
    };
    int k = 0;
    for (const auto &p : pre) {
        const QString base = QLatin1String(p.Documento);
        const QString doc =
            base + (p.Forma[0] == 'F' ? CpfCheckDigits(base) : CnpjCheckDigits(base));
        // The entries of a braced list are evaluated in order, so "N" raises k before "K" reads
        // it. The first entry gets number 11 and yesterday's date, the third number 13 and a date
        // three days back; with "K" placed before "N" the dates would move by a day. The price
        // list 1 named here is the one inserted above.
        Run(connection,
            "INSERT INTO ORLEX_VEN.ENTIDADE_PRE_CADASTRO (ID_ENTIDADE_PRE_CADASTRO,"
            " RAZAO_SOCIAL, FANTASIA, ENDERECO, ENDERECO_NUMERO, ENDERECO_BAIRRO, CIDADE, CEP, UF,"
            " ID_PAIS, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, DATA_CADASTRO, SITUACAO,"
            " SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TABELA_PRECO, USUARIO_CRIACAO,"
            " CODIGO_REPRESENTANTE) VALUES (ORLEX_VEN.SQ_ENTIDADE_PRE_CADASTRO.NEXTVAL, :R, :F,"
            " 'RUA DAS FLORES', :N, 'CENTRO', :C, :CEP, :UF, 1, :T, :D, 'ISENTO',"
            " TRUNC(SYSDATE) - :K, 'P', 1, 1, :U, 1001)",
            {{"R", QString::fromUtf8(p.Razao)},
             {"F", QString::fromUtf8(p.Fantasia)},
             {"N", QString::number(10 + ++k)},
             {"C", QString::fromUtf8(p.Cidade)},
             {"CEP", QLatin1String(p.Cep)},
             {"UF", QLatin1String(p.Uf)},
             {"T", QLatin1String(p.Forma)},
             {"D", doc},
             {"K", k},
             {"U", p.Usuario ? QString::fromLatin1(p.Usuario) : users.value(1, usuario)}});
    }

    // These inserts name no columns, so the values must follow the column order of the table.
    for (const char *sql :
         {"INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('KG', 'QUILOGRAMA', 'D', '01')",
          "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('TON', 'TONELADA', 'D', '02')",
          "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('UN', 'UNIDADE', 'I', '03')",
          "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('L', 'LITRO', 'D', '04')",
          "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('CX', 'CAIXA', 'I', NULL)",
          "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA VALUES ('SC', 'SACA 60 KG', 'I', NULL)"})
        Run(connection, sql);

    // Changes of the first customers' rows, as the suite's log keeps them.
    Run(connection,
        "INSERT INTO ORLEX.PARAMETRO_LOG SELECT ORLEX.SQ_PARAMETRO_LOG.NEXTVAL,"
        " SYSDATE - MOD(CODIGO_CLIENTE, 5), :U, 'ORLEX_FIN.CLIENTE', TO_CHAR(CODIGO_CLIENTE),"
        " 'LIMITE_CREDITO', '10000', TO_CHAR(NVL(LIMITE_CREDITO, 0))"
        " FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE <= 6",
        {{"U", usuario}});
}

} // namespace orlex::suite
