"""PHP's odbc functions, Debian's php-odbc, read long texts through the driver. PHP binds a text
column to a buffer of the column's octet length, so a text reads back whole only while its UTF-8
form fits the bytes the driver reports."""

import base64
import json
import os
import subprocess
import unittest

import clients

SESSION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "php_session.php")

# Texts of up to MaxColumnSize (4000) characters, all beyond 4,000 bytes but the last.
TEXTS = {
    "e_acute": ["\u00e9", 2500],
    "emoji": ["\U0001F600", 1500],
    "emoji_at_the_column_size": ["\U0001F600", 4000],
    "ascii_at_the_column_size": ["x", 4000],
}
# Beyond the default column size: for a connection that raises MaxColumnSize above it.
LONGER_TEXTS = {"emoji_beyond_the_default": ["\U0001F600", 10000]}


class PhpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.setting = clients.Setting()

    @classmethod
    def tearDownClass(cls):
        cls.setting.close()

    def session(self, connection_string, texts):
        environment = self.setting.environment()
        no_deep_bind = os.environ.get("PELTA_NO_DEEP_BIND", "")
        if no_deep_bind:
            # Set for a driver built with the sanitizers, whose runtime refuses the way PHP opens
            # its extensions; the library that mends that must come before the runtime.
            environment["LD_PRELOAD"] = no_deep_bind + ":" + environment.get("LD_PRELOAD", "")
            environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        done = subprocess.run(["php", SESSION, connection_string, json.dumps(texts)], capture_output=True,
                              encoding="utf-8", env=environment, timeout=300)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return json.loads(done.stdout)

    def check_texts(self, report, texts):
        for way, read in report.items():
            for name, (character, count) in texts.items():
                with self.subTest(way=way, text=name):
                    self.assertEqual(base64.b64decode(read[name]), (character * count).encode("utf-8"))

    def test_texts_up_to_the_column_size_read_back_whole(self):
        self.check_texts(self.session(clients.DATA_SOURCE, TEXTS), TEXTS)

    def test_a_larger_column_size_holds_longer_texts(self):
        self.check_texts(self.session("DSN=%s;MaxColumnSize=10000" % clients.DATA_SOURCE, LONGER_TEXTS), LONGER_TEXTS)


if __name__ == "__main__":
    unittest.main()
