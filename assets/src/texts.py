"""Every text drawn into the sheets, per language variant ("eng", "chs")."""

PRODUCT = "PLAYVALE"  # our invented product name, written as a wordmark

TEXTS = {
    "eng": {
        "brand": PRODUCT,
        "brandSub": "GAME CENTRE",
        "tagline": "Big-screen games for the whole family",
        "hintA": "OK",
        "hintB": "Back",
        "hintX": "User Centre",
        "hintY": "Devices",
        "tabs": ("Search", "My Games", "Recommended", "TV Remote", "Gamepad", "Top List"),
        "userCentre": "User Centre",
        "deviceManager": "Devices",
        "rankingCaption": "Top Charts",
        "newCaption": "New Games",
    },
    "chs": {
        "brand": "乐谷游戏",
        "brandSub": PRODUCT,
        "tagline": "大屏好游戏，全家一起玩",
        "hintA": "确定",
        "hintB": "返回",
        "hintX": "用户中心",
        "hintY": "设备管理",
        "tabs": ("搜索", "我的游戏", "精选推荐", "遥控器游戏", "手柄游戏", "排行榜"),
        "userCentre": "用户中心",
        "deviceManager": "设备管理",
        "rankingCaption": "下载排行",
        "newCaption": "最新上架",
    },
}
