# The picture viewer: its arithmetic on its own, and the window with the shipped skin.
tessaly_add_test(NAME uikit_image_geometry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_view/image_geometry_test.cc LIBS uikit_image_view)
tessaly_add_test(NAME uikit_image_view_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_view/image_view_window_test.cc LIBS uikit_image_view uikit
  GUI TIMEOUT 180)
target_compile_definitions(uikit_image_view_window_test PRIVATE UIKIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Its downloads also run through libweft.dll against a loopback server.
if(TARGET weft AND TARGET test_loopback_server)
  target_link_libraries(uikit_image_view_window_test PRIVATE test_loopback_server)
  tessaly_place_weft_beside(uikit_image_view_window_test)
endif()
tessaly_add_test(NAME uikit_image_scale_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_view/area_shrink_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/image_view/scaled_picture_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/image_view/picture_dib_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/image_view/gdiplus_environment.cc
  LIBS uikit_image_view uikit)
