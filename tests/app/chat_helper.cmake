# The chat assistant against a fake messenger program of ours.
if(TARGET tessaly_app_chat)
  add_executable(fake_messenger ${CMAKE_CURRENT_SOURCE_DIR}/fake_messenger_main.cc)
  target_compile_options(fake_messenger PRIVATE ${TESSALY_WARNINGS})
  target_link_options(fake_messenger PRIVATE -municode)
  tessaly_add_test(NAME app_chat_helper_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chat_helper_test.cc
            ${CMAKE_SOURCE_DIR}/src/app/window/main_browser.cc LIBS tessaly_app_chat GUI TIMEOUT 120)
  add_dependencies(app_chat_helper_test fake_messenger)
endif()
