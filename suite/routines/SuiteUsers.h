// The suite's database users and roles: salted password hashes (PBKDF2-HMAC-SHA256 with a
// random salt per user), the user and password check of a login, role grants and the
// enabling of a password-protected role for the session. No password is stored or logged.
#pragma once

#include "suite/routines/Export.h"

#include <QString>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Iterations of a new hash; a stored hash keeps the count it was made with.
inline constexpr int PasswordIterations = 600000;

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64) of a password.
ORLEX_SUITE_API QString HashPassword(const QString &password);
// True when the password gives the stored hash (compared in constant time).
ORLEX_SUITE_API bool VerifyPassword(const QString &password, const QString &storedHash);

// True when the user exists, is not blocked, has a password and the password is right.
// Unknown users cost the same derivation as known ones.
ORLEX_SUITE_API bool CheckUserPassword(orlex::engine::Connection &connection, const QString &user,
                                       const QString &password);

// The logon of a connection the suite's users make (the engine's logon handler): with the
// right password the connection becomes the user's session (USER in capitals, UID), else
// ORA-01017 and the session stays as it was.
ORLEX_SUITE_API void LogonUser(orlex::engine::Connection &connection, const QString &user,
                               const QString &password);

// Creates a user (names are upper-cased) with a password; returns its number (UID).
// Runs in the caller's transaction. An empty password or an invalid name raise
// EDatabaseError; an existing name raises the unique-constraint error.
ORLEX_SUITE_API int CreateUser(orlex::engine::Connection &connection, const QString &user,
                               const QString &password);
// Replaces the password of a user or role; raises EDatabaseError when it does not exist.
ORLEX_SUITE_API void SetPassword(orlex::engine::Connection &connection, const QString &user,
                                 const QString &password);

// Roles: created with their own password and granted to users.
ORLEX_SUITE_API int CreateRole(orlex::engine::Connection &connection, const QString &role,
                               const QString &password);
ORLEX_SUITE_API void GrantRole(orlex::engine::Connection &connection, const QString &user,
                               const QString &role);

// "SET ROLE role IDENTIFIED BY password" for the session user: enables the role when it is
// granted to the user and the password is right, else raises EDatabaseError (ORA-01924 or
// ORA-01979) and enables nothing.
ORLEX_SUITE_API void SetRole(orlex::engine::Connection &connection, const QString &role,
                             const QString &password);
// True when the role was enabled on this session.
ORLEX_SUITE_API bool SessionRoleEnabled(orlex::engine::Connection &connection, const QString &role);

// The number (UID) of a user, or -1 when there is none.
ORLEX_SUITE_API int UserId(orlex::engine::Connection &connection, const QString &user);

// The password of a role as the deployment configures it: the environment variable
// ORLEX_ROLE_PASSWORD_<ROLE>, else the key "roles/<role>_password" (role in lower case) of
// the suite's settings file (ORLEX_CONFIG, or orlex/orlex.ini in the user's configuration
// folder). Empty when not configured.
ORLEX_SUITE_API QString ConfiguredRolePassword(const QString &role);
// The settings file that ConfiguredRolePassword and ConfiguredUserPassword read.
ORLEX_SUITE_API QString SuiteSettingsPath();

// The password of the user a program logs in as without asking (orlex-host --user): the
// environment variable ORLEX_PASSWORD, else the key "users/<user>_password" (user in lower
// case) of the suite's settings file, which orlex-demo fills for its users. Empty when neither
// is set. Raises Exception when the settings file can be read or changed by others.
ORLEX_SUITE_API QString ConfiguredUserPassword(const QString &user);
// The settings key of a user's password ("users/<user>_password").
ORLEX_SUITE_API QString UserPasswordKey(const QString &user);

} // namespace orlex::suite
