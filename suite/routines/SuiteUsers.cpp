/*
 * Keeps database users and roles in one table, told apart by TIPO ('U' or 'R'), and checks their
 * passwords against salted PBKDF2 hashes. HashPassword makes the stored text, and VerifyPassword
 * takes it apart to repeat the derivation with the same salt and count. LogonUser puts the user
 * into the connection's context, from where SetRole reads it to look up the grant, so a logon has
 * to come before a role is enabled. Enabled roles are kept in the session's package state, not in
 * the table. Configured passwords come from the environment first and from the settings file
 * otherwise.
 */
#include "suite/routines/SuiteUsers.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/SecretSettings.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// Written into each stored hash and compared on reading, so changing it makes VerifyPassword
// refuse the hashes already stored.
const QString HashScheme = QStringLiteral("pbkdf2-sha256");
// Applies to new hashes only: a stored salt is decoded at whatever length it has.
constexpr int SaltBytes = 16;
// One SHA-256 output, so PBKDF2 computes a single block. VerifyPassword refuses stored keys of
// another length, so a change here shuts out existing hashes.
constexpr int KeyBytes = 32;
const QString SessionRolesKey = QStringLiteral("ORLEX.SESSION_ROLES");

QByteArray Derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray key(KeyBytes, '\0');
    // OpenSSL writes straight into the buffer sized above and returns 1 on success. Anything else
    // throws, so an unfinished key is neither stored nor compared. The salt's length is passed
    // because its bytes may include zeros.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), KeyBytes,
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw Exception(QStringLiteral("The password hash could not be computed"));
    return key;
}

QString NormalName(const QString &name)
{
    // Accounts are stored and looked up in this form, so ' vendas ' and VENDAS are the same name.
    return name.trimmed().toUpper();
}

void CheckName(const QString &name)
{
    // A letter and up to 29 more characters, 30 in all. Only capitals match, so the name must have
    // gone through NormalName first.
    static const QRegularExpression valid(QStringLiteral("^[A-Z][A-Z0-9_$#]{0,29}$"));
    if (!valid.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("ORA-01935: missing user or role name (\"%1\" is not "
                                            "a valid name)")
                                 .arg(name),
                             1935);
}

void CheckPassword(const QString &password)
{
    if (password.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-00988: missing or invalid password(s)"), 988);
}

// One account row as FindAccount read it. Id stays -1 when there is no such row, and UserId hands
// that on to its callers.
struct Account {
    bool Found = false;
    int Id = -1;
    QString Hash;
    bool Blocked = false;
};

Account FindAccount(Connection &connection, const QString &name, const QString &kind)
{
    // TIPO is part of the search, so a role is not found when a user is asked for, nor the other
    // way round.
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(
        QStringLiteral("SELECT ID_USUARIO, SENHA_HASH, BLOQUEADO FROM ORLEX.USUARIO_BANCO"
                       " WHERE USERNAME = :USERNAME AND TIPO = :TIPO"));
    query->Reset();
    query->Bind(QStringLiteral("USERNAME"), NormalName(name));
    query->Bind(QStringLiteral("TIPO"), kind);
    Account account;
    if (query->Step()) {
        account.Found = true;
        account.Id = int(query->ValueInt64(0));
        // A null hash becomes an empty string, which the logon and SetRole both treat as an
        // account that cannot be entered.
        account.Hash = query->IsNull(1) ? QString() : query->ValueText(1);
        account.Blocked = query->ValueInt64(2) != 0;
    }
    // Comes after the values are copied into account, since they belong to the statement's current
    // row.
    query->Reset();
    return account;
}

int CreateAccount(Connection &connection, const QString &name, const QString &password,
                  const QString &kind)
{
    const QString normal = NormalName(name);
    // Both checks come before NEXTVAL, so a refused name or password uses up no number of the
    // sequence.
    CheckName(normal);
    CheckPassword(password);
    std::shared_ptr<orlex::engine::Statement> next =
        connection.Prepare(QStringLiteral("SELECT ORLEX.SQ_USUARIO_BANCO.NEXTVAL FROM DUAL"));
    next->Reset();
    next->Step();
    const int id = int(next->ValueInt64(0));
    next->Reset();
    // HashPassword runs while the parameters are being built, so if it throws, no row has been
    // inserted. The statement is given only the hash, not the password.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX.USUARIO_BANCO"
                       " (ID_USUARIO, USERNAME, TIPO, SENHA_HASH, BLOQUEADO, DATA_CRIACAO)"
                       " VALUES (:ID, :USERNAME, :TIPO, :SENHA_HASH, 0, SYSDATE)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("USERNAME"), normal},
         {QStringLiteral("TIPO"), kind},
         {QStringLiteral("SENHA_HASH"), HashPassword(password)}});
    return id;
}

} // namespace

QString HashPassword(const QString &password)
{
    // A fresh salt for each call makes two hashes of the same password differ, so they can be
    // matched only through VerifyPassword.
    QByteArray salt(SaltBytes, '\0');
    // A failed draw throws; going on would use the zero-filled salt from the line above.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw Exception(QStringLiteral("No random salt could be drawn"));
    const QByteArray key = Derive(password.toUtf8(), salt, PasswordIterations);
    // Scheme, iterations, salt and key, parted by '$', which Base64 does not use, so splitting
    // gives exactly four parts. The 16 salt bytes take 24 characters and the 32 key bytes 44.
    // Since the count is stored along, PasswordIterations can change while older hashes still
    // verify.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(HashScheme)
        .arg(PasswordIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool VerifyPassword(const QString &password, const QString &storedHash)
{
    const QStringList parts = storedHash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != HashScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Text that is no number, or is too large for an int, clears ok. The upper bound keeps a
    // damaged row from holding up a logon with endless work; 999 is refused and 1000 accepted.
    // PasswordIterations must stay within these bounds, or newly made hashes would be refused.
    if (!ok || iterations < 1000 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // fromBase64 skips invalid characters instead of failing, so damaged text shows up as a wrong
    // length. The length test also protects the comparison below, which reads KeyBytes bytes from
    // both arrays.
    if (salt.isEmpty() || expected.size() != KeyBytes)
        return false;
    const QByteArray key = Derive(password.toUtf8(), salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(key.constData(), expected.constData(), KeyBytes) == 0;
}

bool CheckUserPassword(Connection &connection, const QString &user, const QString &password)
{
    const Account account = FindAccount(connection, user, QStringLiteral("U"));
    // An unknown user, an account without a hash, a blocked one and an empty password all give the
    // same false as a wrong password, so LogonUser raises one error for all of them.
    if (!account.Found || account.Hash.isEmpty() || account.Blocked || password.isEmpty()) {
        // The same work as a real check, so that the time taken does not tell which users exist.
        Derive(password.toUtf8(), QByteArray(SaltBytes, 'x'), PasswordIterations);
        return false;
    }
    return VerifyPassword(password, account.Hash);
}

void LogonUser(Connection &connection, const QString &user, const QString &password)
{
    if (!CheckUserPassword(connection, user, password))
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"),
                             1017);
    // The context is written only after the check has passed, so a refused logon leaves the
    // session's earlier user in place.
    connection.Context().User = NormalName(user);
    connection.Context().Uid = UserId(connection, user);
}

int CreateUser(Connection &connection, const QString &user, const QString &password)
{
    return CreateAccount(connection, user, password, QStringLiteral("U"));
}

int CreateRole(Connection &connection, const QString &role, const QString &password)
{
    return CreateAccount(connection, role, password, QStringLiteral("R"));
}

void SetPassword(Connection &connection, const QString &user, const QString &password)
{
    CheckPassword(password);
    // The name alone selects the row, without TIPO, so this sets a role's password as well. The
    // row count also serves as the test that the account exists.
    const int64_t rows =
        connection.Execute(QStringLiteral("UPDATE ORLEX.USUARIO_BANCO SET SENHA_HASH = :SENHA_HASH"
                                          " WHERE USERNAME = :USERNAME"),
                           {{QStringLiteral("SENHA_HASH"), HashPassword(password)},
                            {QStringLiteral("USERNAME"), NormalName(user)}});
    if (rows == 0)
        throw EDatabaseError(
            QStringLiteral("ORA-01918: user '%1' does not exist").arg(NormalName(user)), 1918);
}

void GrantRole(Connection &connection, const QString &user, const QString &role)
{
    const Account account = FindAccount(connection, user, QStringLiteral("U"));
    if (!account.Found)
        throw EDatabaseError(
            QStringLiteral("ORA-01917: user or role '%1' does not exist").arg(NormalName(user)),
            1917);
    const Account granted = FindAccount(connection, role, QStringLiteral("R"));
    if (!granted.Found)
        throw EDatabaseError(
            QStringLiteral("ORA-01919: role '%1' does not exist").arg(NormalName(role)), 1919);
    // Granting a role twice is no error: NOT EXISTS then leaves the select from DUAL empty and
    // nothing is inserted.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX.USUARIO_BANCO_ROLE (ID_USUARIO, ID_ROLE)"
                       " SELECT :ID_USUARIO, :ID_ROLE FROM DUAL"
                       " WHERE NOT EXISTS (SELECT 1 FROM ORLEX.USUARIO_BANCO_ROLE"
                       "  WHERE ID_USUARIO = :ID_USUARIO AND ID_ROLE = :ID_ROLE)"),
        {{QStringLiteral("ID_USUARIO"), account.Id}, {QStringLiteral("ID_ROLE"), granted.Id}});
}

void SetRole(Connection &connection, const QString &role, const QString &password)
{
    const QString name = NormalName(role);
    const Account granted = FindAccount(connection, name, QStringLiteral("R"));
    // The user is the one LogonUser stored, not an argument, so a session can enable only roles
    // granted to its own user.
    const Account user = FindAccount(connection, connection.Context().User, QStringLiteral("U"));
    bool isGranted = false;
    if (granted.Found && user.Found) {
        std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(
            QStringLiteral("SELECT COUNT(*) FROM ORLEX.USUARIO_BANCO_ROLE"
                           " WHERE ID_USUARIO = :ID_USUARIO AND ID_ROLE = :ID_ROLE"));
        query->Reset();
        query->Bind(QStringLiteral("ID_USUARIO"), user.Id);
        query->Bind(QStringLiteral("ID_ROLE"), granted.Id);
        isGranted = query->Step() && query->ValueInt64(0) > 0;
        query->Reset();
    }
    // Tested before the password, so an unknown role and one that was not granted give the same
    // error, and ORA-01979 is raised only for a granted role.
    if (!isGranted)
        throw EDatabaseError(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(name), 1924);
    // A role without a stored hash cannot be enabled, whatever password is given.
    if (granted.Hash.isEmpty() || !VerifyPassword(password, granted.Hash))
        throw EDatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(name), 1979);
    QHash<QString, QVariant> &state = connection.Context().PackageState;
    QStringList roles = state.value(SessionRolesKey).toStringList();
    if (!roles.contains(name))
        roles.append(name);
    // roles is a copy of the stored list, so without this insert the appended name would be lost.
    state.insert(SessionRolesKey, roles);
}

bool SessionRoleEnabled(Connection &connection, const QString &role)
{
    // Reads the session's list, not the grant table. Before the first SetRole the key is absent,
    // the list empty and the answer false.
    return connection.Context()
        .PackageState.value(SessionRolesKey)
        .toStringList()
        .contains(NormalName(role));
}

int UserId(Connection &connection, const QString &user)
{
    // Gives -1 for an unknown user, the Id of an Account that was not found.
    return FindAccount(connection, user, QStringLiteral("U")).Id;
}

QString SuiteSettingsPath()
{
    return SettingsFilePath();
}

QString ConfiguredRolePassword(const QString &role)
{
    const QString name = NormalName(role);
    // The role vendas is read from ORLEX_ROLE_PASSWORD_VENDAS, and otherwise from the setting
    // roles/vendas_password. The temporary Latin-1 array lives until the end of the full
    // expression, so the pointer holds during the call.
    const QString fromEnvironment =
        qEnvironmentVariable(("ORLEX_ROLE_PASSWORD_" + name).toLatin1().constData());
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return orlex::rtl::ReadSecretSetting(SuiteSettingsPath(),
                                         QStringLiteral("roles/%1_password").arg(name.toLower()));
}

QString UserPasswordKey(const QString &user)
{
    // Code that stores a user's password must use this key, or ConfiguredUserPassword will not
    // find it.
    return QStringLiteral("users/%1_password").arg(NormalName(user).toLower());
}

QString ConfiguredUserPassword(const QString &user)
{
    // The variable does not carry the user's name, so when set it answers for whichever user is
    // asked. An empty value counts as not set and leads on to the settings file.
    const QString fromEnvironment = qEnvironmentVariable("ORLEX_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return orlex::rtl::ReadSecretSetting(SuiteSettingsPath(), UserPasswordKey(user));
}

} // namespace orlex::suite
