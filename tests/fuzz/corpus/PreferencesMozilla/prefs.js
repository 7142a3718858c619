user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.identity.id1.useremail", "a@b.fr");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "smtp.b.fr");
user_pref("mail.smtpserver.smtp1.port", 465);
user_pref("x", "\u00e9\"");
