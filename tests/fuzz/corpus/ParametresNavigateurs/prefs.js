user_pref("network.proxy.autoconfig_url", "http://pac.example/p.pac");
user_pref("network.proxy.http", "proxy.example");
user_pref("network.proxy.http_port", 3128);
user_pref("network.proxy.no_proxies_on", "localhost, .intranet");
