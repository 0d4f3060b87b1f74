#!/usr/bin/env python3
"""The UI through its C interface from Python, with ctypes on libgamecentre.so: made headless on
pixels Python owns, a host played through posted messages, the outbound texts through the
callback, the clock stepped, keys posted; and the errors of a bad config.

Usage: embed_test.py PATH_TO_LIBGAMECENTRE_SO
"""
import ctypes as C
import hashlib
import sys
import tempfile
from pathlib import Path

WIDTH, HEIGHT = 1920, 1080
OK, ERROR_ARGUMENT, ERROR_LANGUAGE, ERROR_FOLDER, ERROR_STATE = 0, 1, 2, 3, 6


class Config(C.Structure):
    _fields_ = [
        ("struct_size", C.c_uint32),
        ("language", C.c_char_p),
        ("documents_folder", C.c_char_p),
        ("state_folder", C.c_char_p),
        ("assets_folder", C.c_char_p),
        ("font_path", C.c_char_p),
        ("target", C.c_int32),
        ("pixels", C.POINTER(C.c_uint32)),
        ("pixels_stride", C.c_int32),
        ("sdl_window", C.c_void_p),
        ("fullscreen", C.c_int32),
        ("dev_keys", C.c_int32),
        ("renderer", C.c_int32),
    ]


MESSAGE_FN = C.CFUNCTYPE(None, C.c_void_p, C.c_char_p)


def load(path):
    lib = C.CDLL(path)
    lib.gc_version.restype = C.c_uint32
    lib.gc_last_error.restype = C.c_char_p
    lib.gc_config_init.argtypes = [C.POINTER(Config)]
    lib.gc_create.argtypes = [C.POINTER(Config), C.POINTER(C.c_void_p)]
    lib.gc_destroy.argtypes = [C.c_void_p]
    lib.gc_post_message.argtypes = [C.c_void_p, C.c_char_p, C.c_char_p, C.c_char_p]
    lib.gc_post_key.argtypes = [C.c_void_p, C.c_int32, C.c_int32]
    lib.gc_set_message_callback.argtypes = [C.c_void_p, MESSAGE_FN, C.c_void_p]
    lib.gc_step.argtypes = [C.c_void_p, C.c_int64, C.POINTER(C.c_int32)]
    lib.gc_now.argtypes = [C.c_void_p]
    lib.gc_now.restype = C.c_int64
    return lib


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main():
    lib = load(sys.argv[1])
    check(lib.gc_version() >> 16 == 1, "major version 1")
    pixels = (C.c_uint32 * (WIDTH * HEIGHT))()
    with tempfile.TemporaryDirectory() as scratch:
        config = Config()
        lib.gc_config_init(C.byref(config))
        check(config.struct_size == C.sizeof(Config), "the Python struct has the C layout's size")
        config.documents_folder = str(Path(scratch) / "documents").encode()
        config.pixels = C.cast(pixels, C.POINTER(C.c_uint32))
        ui = C.c_void_p()

        # Errors: a code and a message, no UI.
        check(lib.gc_create(None, C.byref(ui)) == ERROR_ARGUMENT and not ui.value, "no config")
        config.language = b"FR"
        check(lib.gc_create(C.byref(config), C.byref(ui)) == ERROR_LANGUAGE, "a bad language")
        check(b"FR" in lib.gc_last_error(), "the message names the language")
        config.language = b"CHN"
        (Path(scratch) / "a-file").write_text("")
        config.state_folder = str(Path(scratch) / "a-file").encode()
        check(lib.gc_create(C.byref(config), C.byref(ui)) == ERROR_FOLDER, "a state folder that is a file")
        config.state_folder = str(Path(scratch) / "state").encode()

        check(lib.gc_create(C.byref(config), C.byref(ui)) == OK, lib.gc_last_error())
        sent = []
        on_message = MESSAGE_FN(lambda _user, text: sent.append(text.decode()))
        check(lib.gc_set_message_callback(ui, on_message, None) == OK, "callback set")
        drawn = C.c_int32()

        def digest():
            return hashlib.sha1(bytes(pixels)).hexdigest()

        empty = digest()
        check(lib.gc_step(ui, 100, C.byref(drawn)) == OK and drawn.value == 1, "the splash is drawn")
        splash = digest()
        check(splash != empty, "the pixels hold the splash")

        def post(action, key, data):
            check(lib.gc_post_message(ui, action.encode(), key.encode(), data.encode()) == OK, "posted")

        post("java_app_status", "product_language", "CHN")
        for progress in range(0, 111, 10):
            post("java_app_status", "login_progress", '{"progress":%d}' % progress)
        check(lib.gc_step(ui, 500, C.byref(drawn)) == OK, "stepped")
        check(sent[:1] == ["{'action':'lua_action_prepared','key':'','data':''}"], "prepared first: %r" % sent[:2])
        check(lib.gc_now(ui) == 600, "the clock is the caller's")
        main_screen = digest()
        check(main_screen != splash, "the main screen is drawn")

        post("java_action_page_data", "hot_r",
             '[{"struct_position":"1,1,4,2","struct_name":"Game 100","app_id":"100",'
             '"struct_onclick":"game_detail","struct_background":"demo://w/100.jpg"}]')
        lib.gc_step(ui, 300, None)
        check(any("demo://w/100.jpg" in text for text in sent), "the layout's poster is asked for")
        for code, down in ((20, 1), (20, 0), (66, 1), (66, 0)):
            check(lib.gc_post_key(ui, code, down) == OK, "key posted")
        before = len(sent)
        lib.gc_step(ui, 400, None)
        check(any("lua_request_gamedetail" in text for text in sent[before:]), "enter on the game asks for its detail")
        check(digest() != main_screen, "the focus moved on the pixels")

        check(lib.gc_destroy(ui) == OK, "destroyed")
    print("embed Python test: ok")


if __name__ == "__main__":
    main()
