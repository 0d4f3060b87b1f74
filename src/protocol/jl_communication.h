#pragma once
// The host protocol: the constants that name every action, key and page, and the sender that
// turns (action, key, data) into the one text form the host reads.
//
// The text form is plain concatenation, {'action':'<action>','key':<key>,'data':<data>}: the
// action is wrapped in single quotes, key and data are inserted exactly as given. Callers should
// build key and data with the encoder of outbound.h, which refuses values that would change the
// structure of the message.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/host_link.h"
#include "protocol/outbound.h"

namespace protocol {

// Every protocol constant as (NAME, "value"), in the order `--constants` prints them.
// All values are snake_case texts without quote, comma, colon or brace, because keys are
// inserted bare into the message text.
#define GC_PROTOCOL_CONSTANTS(X)                                          \
  /* Outbound actions. */                                                 \
  X(L_REQUEST_IMAGE, "lua_request_image")                                 \
  X(L_REQUEST_DETAIL, "lua_request_gamedetail")                           \
  X(L_REQUEST_SEARCH_RESULT, "lua_request_search_result")                 \
  X(L_REQUEST_MYGAME, "lua_request_my_game")                              \
  X(L_ACTION_CURRENT_PAGE, "lua_action_current_page")                     \
  X(L_REQUEST_GAME_STATE, "lua_request_game_state")                       \
  X(L_REQUEST_PLATFORM_DATA, "lua_request_platform_data")                 \
  X(L_REQUEST_REMOTE_DATA, "lua_request_remote_data")                     \
  X(L_REQUEST_ALL_THE_PEOPLE_DATA, "lua_request_all_the_people_data")     \
  X(L_REQUEST_TOPIC, "lua_request_topic")                                 \
  X(L_REQUEST_DOWNLOAD, "lua_request_download")                           \
  X(L_REQUEST_USER_CENTER, "lua_request_user_center")                     \
  X(L_ACTION_PREPARED, "lua_action_prepared")                             \
  X(L_ACTION_SETTING, "lua_action_setting")                               \
  X(L_ACTION_SET_STORAGE, "lua_action_set_storage")                       \
  X(L_ACTION_GAMEPAD, "lua_action_gamepad")                               \
  /* Outbound keys, inserted bare. */                                     \
  X(KEY_INSTALLED_GAMES, "installed_games")                               \
  X(KEY_GAME_MANAGEMENT, "game_management")                               \
  X(L_ACTION_SWITCH_STATE, "switch_state")                                \
  X(L_ACTION_CHECK_UPDATE, "check_update")                                \
  X(L_ACTION_GAMEPAD_ASSISTANT, "gamepad_assistant")                      \
  X(L_ACTION_FORCE_CONTROL, "force_control")                              \
  X(L_ACTION_START_SEARCH, "start_search")                                \
  X(L_ACTION_CANCEL_SEARCH, "cancel_search")                              \
  X(L_ACTION_CONNECT_GAMEPAD, "connect_gamepad")                          \
  X(L_ACTION_DISCONNECT_GAMEPAD, "disconnect_gamepad")                    \
  X(GAME_DOWNLOAD, "game_download_start")                                 \
  X(GAME_DOWNLOAD_PAUSE, "game_download_pause")                           \
  X(GAME_DOWNLOAD_CANCEL, "game_download_cancel")                         \
  X(GAME_DZIP_CANCEL, "game_unzip_cancel")                                \
  X(GAME_INSTALL, "game_install")                                         \
  X(GAME_UNINSTALL, "game_uninstall")                                     \
  X(GAME_PLAY, "game_play")                                               \
  /* Page names reported with L_ACTION_CURRENT_PAGE. */                   \
  X(PAGE_MAIN, "page_main")                                               \
  X(PAGE_DEVICE_MANAGEMENT, "page_device_management")                     \
  X(PAGE_SET_IME, "page_set_ime")                                         \
  X(PAGE_GAME_MANAGEMENT, "page_game_management")                         \
  X(PAGE_WORK_PAGE, "page_work")                                          \
  X(PAGE_GAME_DETAIL, "page_game_detail")                                 \
  X(PAGE_DOWNLOAD_STORAGE, "page_download_storage")                       \
  X(PAGE_SEARCH_GAME_PAD, "page_search_gamepad")                          \
  /* Not page names: the search-topic key and the search data type. */    \
  X(PAGE_SEARCH_ALBUM, "search_album")                                    \
  X(PAGE_SEARCH_R, "search_r")                                            \
  /* Inbound event name and actions. */                                   \
  X(J_SEND_EVENT, "host_event")                                           \
  X(J_STATUS_USER_CENTER, "host_user_center")                             \
  X(J_ACTION_APP_STATUS, "java_app_status")                               \
  X(J_ACTION_PAGE_DATA, "java_action_page_data")                          \
  X(J_ACTION_EVENT_GAMEPAD, "host_gamepad_event")                         \
  X(J_ACTION_RESPONSE_IMAGE_DATA, "host_image_response")                  \
  /* Inbound keys under J_STATUS_USER_CENTER. */                          \
  X(J_STATUS_USER_INFO, "user_info")                                      \
  /* Inbound keys under J_ACTION_APP_STATUS. */                           \
  X(J_STATUS_LOGIN_PROGRESS, "login_progress")                            \
  X(J_STATUS_PRODUCT_FORM, "product_form")                                \
  X(J_STATUS_PRODUCT_LANGUAGE, "product_language")                        \
  X(J_STATUS_DEVICE_COUNT, "device_count")                                \
  X(J_STATUS_ROOT_ACCESS, "root_access")                                  \
  X(J_ACTION_GAMEPAD_INFO, "gamepad_info")                                \
  X(J_ACTION_GAMEPAD_SCANNED, "game_controller_scanned_device")           \
  X(J_ACTION_CANCEL_SEARCH, "gamepad_search_cancelled")                   \
  X(J_STATUS_TOLVANE_IME, "tolvane_ime")                                  \
  /* Inbound keys under J_ACTION_PAGE_DATA. */                            \
  X(J_ACTION_PAGE_DATA_MYGAMES, "my_games")                               \
  X(J_ACTION_PAGE_DATA_GAME_MANAGEMENT, "game_management")                \
  X(J_DATA_TYPE_HOT, "hot_r")                                             \
  X(J_DATA_TYPE_REMOTE, "remote_r")                                       \
  X(J_DATA_TYPE_GAMEPAD, "gamepad_r")                                     \
  X(J_DATA_TYPE_ALL_PEOPLE, "all_people_r")                               \
  X(J_ACTION_ALL_THE_PEOPLE_DATA, "all_people_page")                      \
  X(J_DATA_TYPE_REMOTE_MORE, "remote_more")                               \
  X(J_DATA_TYPE_GAMEPAD_MORE, "gamepad_more")                             \
  X(J_ACTION_PAGE_DATA_PLATFORMCATEGORY, "platform_category")             \
  X(J_DATA_TYPE_SEARCH, "search_r")                                       \
  X(J_ACTION_PAGE_DATA_SEARCH_ALBUM_RESULT, "search_album_result")        \
  X(J_ACTION_PAGE_DATA_TOPIC, "topic_games")                              \
  X(J_ACTION_PAGE_DATA_SEARCH_RECOMMEND, "search_recommend")              \
  X(J_ACTION_PAGE_DATA_SEARCH_RESULT, "search_result")                    \
  X(J_DATA_IMAGE_DATA, "image_data")                                      \
  X(J_ACTION_DETAIL_DATA, "game_detail")                                  \
  X(J_ACTION_DETAIL_GUESS, "guess_game")                                  \
  X(J_ACTION_MANAGEMENT_STATE, "management_state")                        \
  X(J_ACTION_PAGE_DOWNLOAD_STORAGE, "download_storage")                   \
  X(J_ACTION_LOADING, "loading")

class JLCommunication {
 public:
#define GC_DECLARE_CONSTANT(name, value) static constexpr std::string_view name = value;
  GC_PROTOCOL_CONSTANTS(GC_DECLARE_CONSTANT)
#undef GC_DECLARE_CONSTANT

  // Two inbound values are fixed literals rather than table constants: the action of every
  // download status, and the key of a key press or release (under J_ACTION_EVENT_GAMEPAD).
  static constexpr std::string_view GAME_DOWNLOAD_STATUS_ACTION = "game_download";
  static constexpr std::string_view GAMEPAD_KEY_EVENT_KEY = "game_controller_key_event";

  using Constant = std::pair<std::string_view, std::string_view>;
  // Every table constant as (name, value), in declaration order.
  static const std::vector<Constant>& constants();
  // The constants as one JSON object {"NAME":"value",...}, in the same order.
  static std::string constantsJson();

  // The text form of one message: {'action':'<action>','key':<key>,'data':<data>}.
  static std::string textForm(std::string_view action, std::string_view key, std::string_view data);

  // Makes the sender; every message goes to `link`.
  explicit JLCommunication(HostLink& link) : link_(link) {}

  // Builds the text form and hands it to the host. No answer is awaited.
  void sendEvent2Java(std::string_view action, std::string_view key, std::string_view data);
  // Sends a message built by the encoder; a refused message (nullopt) is dropped. Returns
  // whether something was sent.
  bool send(const std::optional<OutboundMessage>& message);

 private:
  HostLink& link_;
};

}  // namespace protocol
