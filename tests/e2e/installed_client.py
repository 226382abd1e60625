"""The real client that an installer starts at the end of an install: the loopback configuration
seeded into its folder first, so that it talks to nothing outside this machine, and the removal
of those files again (they are not the product's, so the uninstaller's lists would leave them)."""
import os

LOOPBACK_ADDRESS = "http://127.0.0.1:9/"
SERVER_CONF = ('{"websiteAddress": "http://127.0.0.1:9/", "realmName": "127.0.0.1",'
               ' "checkUpdateAddress": "http://127.0.0.1:9/update?v=%d",'
               ' "uploadHostLookupAddress": "http://127.0.0.1:9/lbs",'
               ' "objectStorageAddress": "http://127.0.0.1:9/storage"}')
SEEDED = {"server_conf.json": SERVER_CONF, "la": LOOPBACK_ADDRESS}


def seed_loopback_conf(folder):
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDED.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


def remove_loopback_conf(folder):
    for name in SEEDED:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            os.remove(path)
