# ui foundation: markup parser, language strings, images, painter, events, timers, animations,
# global resources.
tessaly_add_test(NAME ui_xml_markup_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/xml_markup_test.cc LIBS ui)
tessaly_add_test(NAME ui_multi_language_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/multi_language_test.cc LIBS ui)
tessaly_add_test(NAME ui_event_types_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/event_types_test.cc LIBS ui)
tessaly_add_test(NAME ui_image_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/image_test.cc LIBS ui)
tessaly_add_test(NAME ui_painter_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/painter_test.cc LIBS ui)
tessaly_add_test(NAME ui_opaque_fill_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/opaque_fill_test.cc LIBS ui)
tessaly_add_test(NAME ui_offscreen_surface_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/offscreen_surface_test.cc LIBS ui)
tessaly_add_test(NAME ui_timer_manager_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timer_manager_test.cc LIBS ui)
tessaly_add_test(NAME ui_animation_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/animation_test.cc LIBS ui)
tessaly_add_test(NAME ui_global_resources_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/global_resources_test.cc LIBS ui)
target_compile_definitions(ui_global_resources_test PRIVATE
  "TESSALY_SOURCE_DIR_W=L\"${CMAKE_SOURCE_DIR}\"")
# The real timer manager: a hidden window and a multimedia timer.
tessaly_add_test(NAME ui_timer_manager_gui_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timer_manager_gui_test.cc LIBS ui GUI TIMEOUT 120)
